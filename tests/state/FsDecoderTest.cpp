/*
 * Tests DecodeFsSnapshot on its own, without a link. A SimMemory holds offset values and lays them
 * out as the shared buffer and bulk buffers that a read would fill; the snapshot built from those
 * is decoded into an AircraftState. RunCases decodes an optional earlier read and then the case's
 * read on top of the same memory, so a value the decoder refuses shows up as the earlier value
 * kept. Cases use version 8 unless given version 1, which follows the older rules checked at the
 * end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SimMemory.h"
#include "state/AircraftState.h"
#include "state/PollFS.h"

namespace veltrim {
namespace {

using state::AircraftState;
using test::Poke;
using test::SimMemory;
using namespace std::string_literals;

// Heading word units per degree: 0x4000 / 182.0444 is 90.
constexpr float kDefaultHeadingFactor = 182.0444f;
// Simulator versions written into SimVersion before decoding.
constexpr std::int16_t kFsx = 8;
constexpr std::int16_t kFs98 = 1;

// Fresh buffers on each call, so only what the model itself holds carries over from one decode to
// the next.
void Decode(const SimMemory& memory, AircraftState& aircraft, float factor = kDefaultHeadingFactor) {
  std::vector<std::uint8_t> shared;
  state::BulkReadBuffers buffers;
  memory.layOut(shared, buffers);
  state::DecodeFsSnapshot(state::FsSnapshot(shared, buffers), aircraft, factor);
}

// One case: an optional earlier read (whose values a failing step keeps), the
// read under test on top of the same memory, and what the model must hold.
struct FsCase {
  const char* name;
  std::vector<Poke> earlierRead;
  std::vector<Poke> read;
  std::function<void(const AircraftState&)> expect;
};

void RunCases(const std::vector<FsCase>& cases, std::int16_t simVersion = kFsx) {
  for (const FsCase& c : cases) {
    SCOPED_TRACE(c.name);
    AircraftState aircraft;
    aircraft.SimVersion = simVersion;
    SimMemory memory;
    // Runs only when an earlier read is given; otherwise the case is a single decode on a new
    // model.
    if (!c.earlierRead.empty()) {
      memory.put(c.earlierRead);
      Decode(memory, aircraft);
    }
    // Adds to the same memory, so earlier values that the read does not overwrite still reach this
    // decode.
    memory.put(c.read);
    Decode(memory, aircraft);
    c.expect(aircraft);
  }
}

TEST(FsDecoder, PositionAltitudeAndSpeeds) {
  // Altitude: 0x0574 holds whole metres as a signed long, so 32768 stays positive and 0xFFFFFFF6
  // is -10. 0x0570 holds the fraction, where 0x80000000 is half a metre. The sum is then
  // multiplied by 3.28115.
  RunCases({
      {"latitude 0xFFFFFFFF is one unit south",
       {},
       {{0x0564, 4, 0xFFFFFFFF}},
       [](const AircraftState& a) {
         EXPECT_LT(a.Latitude, 0.0f);
         // The high long is signed, so 0xFFFFFFFF is -1 unit, and the expected latitude is that
         // unit over 111130.53125.
         EXPECT_FLOAT_EQ(a.Latitude, static_cast<float>(-1 / 111130.53125));
       }},
      {"latitude 0 is the equator", {}, {{0x0564, 4, 0}}, [](const AircraftState& a) { EXPECT_EQ(a.Latitude, 0.0f); }},
      {"longitude just below 180 stays east",
       {},
       {{0x056C, 4, 0x7FFFFFFF}},
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.Longitude, 180.0f); }},
      {"longitude above 180 turns west",
       {},
       {{0x056C, 4, 0x80000000}},
       [](const AircraftState& a) {
         EXPECT_GE(a.Longitude, -180.0f);
         // A full 32-bit turn is 360 degrees, read as signed. 0x80000000 gives -180, 0xC0000000
         // (270 unsigned) gives -90, and 0x7FFFFFFF comes out as 180 once rounded to float.
         EXPECT_FLOAT_EQ(a.Longitude, -180.0f);
       }},
      {"longitude 270 is 90 west",
       {},
       {{0x056C, 4, 0xC0000000}},
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.Longitude, -90.0f); }},
      {"altitude 32768 m is high, not negative",
       {},
       {{0x0574, 4, 32768}},
       [](const AircraftState& a) { EXPECT_DOUBLE_EQ(a.AltitudeFeet, 32768 * 3.28115); }},
      {"altitude -10 m",
       {},
       {{0x0574, 4, 0xFFFFFFF6}},
       [](const AircraftState& a) { EXPECT_DOUBLE_EQ(a.AltitudeFeet, -32.8115); }},
      {"altitude with half a metre",
       {},
       {{0x0574, 4, 100}, {0x0570, 4, 0x80000000}},
       [](const AircraftState& a) { EXPECT_DOUBLE_EQ(a.AltitudeFeet, 100.5 * 3.28115); }},
      {"paused: no indicated airspeed, true airspeed as usual",
       {},
       {{0x0264, 1, 1}, {0x02BC, 4, 250 * 128}, {0x02B8, 4, 260 * 128}},
       [](const AircraftState& a) {
         // Any non-zero byte at 0x0264 means paused. Airspeeds are 128 units per knot, so 260 x
         // 128 gives 260.
         EXPECT_EQ(a.SimPaused, 1);
         EXPECT_EQ(a.IndicatedAirspeed, 0.0f);
         // True airspeed rounds half to even: 320/128 = 2.5 gives 2, and 448/128 = 3.5 gives 4.
         // 40000 knots does not fit 16 bits, so the earlier 100 is kept.
         EXPECT_EQ(a.TrueAirspeed, 260);
       }},
      {"running: indicated airspeed in knots",
       {},
       {{0x02BC, 4, 250 * 128 + 64}},
       [](const AircraftState& a) { EXPECT_EQ(a.IndicatedAirspeed, 250.5f); }},
      {"true airspeed 2.5 knots rounds to 2",
       {},
       {{0x02B8, 4, 320}},
       [](const AircraftState& a) { EXPECT_EQ(a.TrueAirspeed, 2); }},
      {"true airspeed 3.5 knots rounds to 4",
       {},
       {{0x02B8, 4, 448}},
       [](const AircraftState& a) { EXPECT_EQ(a.TrueAirspeed, 4); }},
      {"true airspeed beyond 16 bits keeps the last",
       {{0x02B8, 4, 100 * 128}},
       {{0x02B8, 4, 40000u * 128}},
       [](const AircraftState& a) { EXPECT_EQ(a.TrueAirspeed, 100); }},
      {"true heading 90",
       {},
       {{0x0580, 4, 0x40000000}},
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.TrueHeading, 90.0f); }},
      {"Mach and altimeter",
       {},
       {{0x11C6, 2, 16384}, {0x0330, 2, 16212}},
       [](const AircraftState& a) {
         // 16384 is 0.8 x 20480, and 16212 is 1013.25 x 16.
         EXPECT_FLOAT_EQ(a.MachNumber, 0.8f);
         EXPECT_FLOAT_EQ(a.StateValues[14], 1013.25f);
       }},
  });
}

TEST(FsDecoder, AircraftNameIsTheFileNameBeforeItsFirstPoint) {
  struct PathCase {
    std::string pathBytes;
    std::string name;
  };
  const std::vector<PathCase> cases = {
      {"C:\\FS\\SimObjects\\B737\\b737.air", "b737"},
      {"cessna.172.air", "cessna"},
      {"C:\\A\\x.air\0irplanes\\B747\\b747.air"s, "x"},  // bytes after the end are left-overs
      {"\0C:\\B737\\b737.air"s, ""},
      {"C:\\Fly\\Caf\xE9\x80.air", "Caf\xC3\xA9\xE2\x82\xAC"},  // code page 1252 to UTF-8
      {"", ""},
      {std::string(250, 'p') + "\\abcdX", "abcd"},  // no zero in 256 bytes: the last one is not read
  };
  // Each case starts from the name "earlier", so an empty expected name proves the decoder wrote
  // an empty string. The 256-byte case has no zero, and only the first 255 bytes are read, which
  // drops the final X.
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.pathBytes);
    SimMemory memory;
    memory.putText(0x3C00, c.pathBytes);
    AircraftState aircraft;
    aircraft.AircraftName = "earlier";
    Decode(memory, aircraft);
    EXPECT_EQ(aircraft.AircraftName, c.name);
  }
}

TEST(FsDecoder, Radios) {
  RunCases({
      {"COM1 123.45",
       {},
       {{0x034E, 1, 0x45}, {0x034F, 1, 0x23}},
       [](const AircraftState& a) {
         // COM1 is BCD with the leading 1 left out: bytes 0x45 and 0x23 form 0x2345, read as
         // 123.45.
         EXPECT_EQ(a.Com1Frequency, 123.45f);
         EXPECT_EQ(a.RadioValues[1], 123.45f);
       }},
      {"NAV1, NAV2, COM2 and the standbys",
       {},
       {{0x0350, 2, 0x1010},
        {0x0352, 2, 0x1795},
        {0x3118, 2, 0x2155},
        {0x311A, 2, 0x1800},
        {0x311C, 2, 0x3005},
        {0x311E, 2, 0x0850},
        {0x3120, 2, 0x1790}},
       [](const AircraftState& a) {
         // The same BCD rule applies to NAV and to the words from 0x3118 to 0x3120: 0x1010 is
         // 110.10 and 0x0850 is 108.50. Elements 13 and 14 come from 0x311A and 0x311C.
         EXPECT_EQ(a.Nav1Frequency, 110.10f);
         EXPECT_EQ(a.RadioValues[3], 117.95f);
         EXPECT_EQ(a.Com2Frequency, 121.55f);
         EXPECT_EQ(a.RadioValues[8], 121.55f);
         EXPECT_EQ(a.RadioValues[13], 118.0f);
         EXPECT_EQ(a.RadioValues[14], 130.05f);
         EXPECT_EQ(a.Nav1StandbyFrequency, 108.50f);
         EXPECT_EQ(a.RadioValues[16], 117.90f);
       }},
      {"ADF1 1234.5",
       {},
       {{0x034C, 1, 0x34}, {0x034D, 1, 0x02}, {0x0356, 1, 0x05}, {0x0357, 1, 0x01}},
       [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[4], 1234.5f); }},
      {"ADF1 thousands byte beyond 16 bits counts as 0",
       {},
       {{0x034C, 1, 0x34}, {0x034D, 1, 0x02}, {0x0357, 1, 33}},
       [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[4], 234.0f); }},
      {"ADF2 with a failing thousands byte takes nothing from ADF1",
       {},
       {{0x0357, 1, 0x01}, {0x02D4, 1, 0x50}, {0x02D5, 1, 0x03}, {0x02D7, 1, 40}, {0x02D6, 1, 2}},
       [](const AircraftState& a) {
         // ADF1's only set byte is its thousands digit 1, so it reads 1000. ADF2's main 0x0350 and
         // tenths 2 give 350.2 even though its thousands byte 40 is refused.
         EXPECT_EQ(a.RadioValues[4], 1000.0f);
         EXPECT_EQ(a.RadioValues[0], 350.2f);
       }},
      {"transponder 7000 and VOR/DME 1",
       {},
       {{0x0355, 1, 0x70}, {0x0354, 1, 0x00}, {0x0378, 2, 2}},
       [](const AircraftState& a) {
         // Bytes 0x70 and 0x00 form 0x7000, read as 7000. The VOR/DME word is taken minus one: 2
         // gives 1 here, and 0 gives -1 in EachSourceReachesItsTarget.
         EXPECT_EQ(a.RadioValues[5], 7000.0f);
         EXPECT_EQ(a.RadioValues[9], 1.0f);
       }},
      {"NAV course 360",
       {},
       {{0x0C4E, 2, 360}, {0x0C5E, 2, 90}},
       [](const AircraftState& a) {
         // The course goes to NavRecords[1] as an integer and to elements 6 and 7 as floats.
         EXPECT_EQ(a.NavRecords[1].Obs, 360);
         EXPECT_EQ(a.RadioValues[6], 360.0f);
         EXPECT_EQ(a.RadioValues[7], 90.0f);
       }},
  });
}

TEST(FsDecoder, Autopilot) {
  // Vertical speed is a signed word, so 65435 is 65435 - 65536 = -100. 32768, however, gives
  // -32767, not -32768.
  RunCases({
      {"vertical speed word 65435 is -100",
       {},
       {{0x07F2, 2, 65435}},
       [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[18], -100.0f); }},
      {"vertical speed word 32768 is -32767",
       {},
       {{0x07F2, 2, 32768}},
       [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[18], -32767.0f); }},
      {"vertical speed word 1500 climbs",
       {},
       {{0x07F2, 2, 1500}},
       [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[18], 1500.0f); }},
      {"heading word 0x8000 is just above 180",
       {},
       {{0x07CC, 2, 0x8000}},
       [](const AircraftState& a) {
         EXPECT_GT(a.AutopilotValues[15], 180.0f);
         // 0x8000 is half a turn of the heading word, and 32768 / 182.0444 comes out just over
         // 180.
         EXPECT_FLOAT_EQ(a.AutopilotValues[15], 32768 / 182.0444f);
       }},
      {"master word 40000 keeps the master of the read before",
       {{0x07BC, 2, 1}},
       {{0x07BC, 2, 40000}},
       [](const AircraftState& a) {
         // 40000 is refused, so both the named field and element 9 keep the earlier 1.
         EXPECT_EQ(a.ApMaster, 1);
         EXPECT_EQ(a.AutopilotValues[9], 1.0f);
       }},
      {"holds and targets land in their elements",
       {},
       {{0x07DC, 2, 1},
        {0x07D0, 2, 1},
        {0x07C8, 2, 1},
        {0x0808, 2, 1},
        {0x07D4, 4, 199753720},
        {0x07E8, 2, 52400},
        {0x07E2, 2, 250}},
       [](const AircraftState& a) {
         EXPECT_EQ(a.AutopilotValues[1], 1.0f);
         EXPECT_EQ(a.AutopilotValues[2], 1.0f);
         EXPECT_EQ(a.AutopilotValues[6], 1.0f);
         EXPECT_EQ(a.AutopilotValues[19], 1.0f);
         EXPECT_EQ(a.AutopilotValues[14], 10000.0f);
         EXPECT_FLOAT_EQ(a.AutopilotValues[16], 0.8f);
         EXPECT_EQ(a.AutopilotValues[17], 250.0f);
         // Glideslope hold, element 3, was not poked and stays 0, showing each hold lands only in
         // its own element.
         EXPECT_EQ(a.AutopilotValues[3], 0.0f);
       }},
  });
}

// One value at one offset, on an otherwise empty snapshot: it must reach its
// target, and only through the offset that the target is read from.
TEST(FsDecoder, EachSourceReachesItsTarget) {
  struct SourceCase {
    const char* name;
    Poke poke;
    float (*target)(const AircraftState&);
    float expected;
  };
  // clang-format off
  const std::vector<SourceCase> cases = {
      {"navigation lights", {0x0280, 1, 1}, [](const AircraftState& a) { return a.StateValues[17]; }, 1},
      {"strobe lights", {0x0281, 1, 1}, [](const AircraftState& a) { return a.StateValues[6]; }, 1},
      {"landing lights", {0x028C, 1, 1}, [](const AircraftState& a) { return a.StateValues[5]; }, 1},
      {"pitot heat", {0x029C, 1, 1}, [](const AircraftState& a) { return a.StateValues[10]; }, 1},
      {"airspeed hold", {0x07DC, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[1]; }, 1},
      {"altitude hold", {0x07D0, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[2]; }, 1},
      {"glideslope hold", {0x07FC, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[3]; }, 1},
      {"attitude hold", {0x07D8, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[4]; }, 1},
      {"back-course hold", {0x0804, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[5]; }, 1},
      {"heading hold", {0x07C8, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[6]; }, 1},
      {"localizer hold", {0x0800, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[7]; }, 1},
      {"Mach hold", {0x07E4, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[8]; }, 1},
      {"autopilot master", {0x07BC, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[9]; }, 1},
      {"NAV1 hold", {0x07C4, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[10]; }, 1},
      {"wing leveller", {0x07C0, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[11]; }, 1},
      {"autothrottle arm", {0x0810, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[12]; }, 1},
      {"take-off / go-around", {0x080C, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[13]; }, 1},
      {"yaw damper", {0x0808, 2, 1}, [](const AircraftState& a) { return a.AutopilotValues[19]; }, 1},
      {"glideslope hold by name", {0x07FC, 2, 1}, [](const AircraftState& a) { return float(a.ApGlideslopeHold); }, 1},
      {"localizer hold by name", {0x0800, 2, 1}, [](const AircraftState& a) { return float(a.ApLocalizerHold); }, 1},
      {"attitude hold by name", {0x07D8, 2, 1}, [](const AircraftState& a) { return float(a.ApAttitudeHold); }, 1},
      {"ADF2 main part", {0x02D4, 2, 0x0350}, [](const AircraftState& a) { return a.RadioValues[0]; }, 350},
      {"NAV2 standby", {0x3120, 2, 0x1790}, [](const AircraftState& a) { return a.RadioValues[16]; }, 117.90f},
      {"NAV1 standby", {0x311E, 2, 0x0850}, [](const AircraftState& a) { return a.RadioValues[15]; }, 108.50f},
      {"VOR / DME word 0", {0x0378, 2, 0}, [](const AircraftState& a) { return a.RadioValues[9]; }, -1},
      {"engine type", {0x0609, 1, 1}, [](const AircraftState& a) { return float(a.EngineType); }, 1},
      {"engine 4 combustion", {0x0A5C, 1, 1}, [](const AircraftState& a) { return float(a.EngineRecords[4].Combustion); }, 1},
      {"engine 2 anti-ice", {0x094A, 1, 1}, [](const AircraftState& a) { return float(a.EngineRecords[2].AntiIceSwitch); }, 1},
      {"spoiler arm", {0x0BCC, 1, 1}, [](const AircraftState& a) { return float(a.SpoilerArm); }, 1},
      {"left brake beyond 16 bits", {0x0BC4, 2, 40000}, [](const AircraftState& a) { return float(a.LeftBrake); }, 40000},
      {"right brake", {0x0BC6, 2, 16383}, [](const AircraftState& a) { return float(a.RightBrake); }, 16383},
      {"autofeather", {0x2E88, 4, 1}, [](const AircraftState& a) { return float(a.AutofeatherSwitch); }, 1},
      {"negative switch value", {0x2E80, 4, 0xFFFFFFFF}, [](const AircraftState& a) { return float(a.AvionicsSwitch); }, -1},
      {"GPS switch", {0x132C, 1, 1}, [](const AircraftState& a) { return float(a.GpsSwitch); }, 1},
  };
  // clang-format on
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimMemory memory;
    // Engine count 4, so all four engine records are refreshed and engine 4's combustion and
    // engine 2's anti-ice can show.
    memory.put({0x0AEC, 1, 4});
    memory.put(c.poke);
    AircraftState aircraft;
    aircraft.SimVersion = kFsx;
    Decode(memory, aircraft);
    EXPECT_EQ(c.target(aircraft), c.expected);
  }
}

TEST(FsDecoder, ElementsWithoutASourceKeepWhatTheControlFunctionsPutThere) {
  SimMemory memory;
  memory.put({{0x034E, 2, 0x2345}, {0x0BDC, 2, 100}, {0x07BC, 2, 1}});
  AircraftState aircraft;
  aircraft.SimVersion = kFsx;
  // Elements the decoder has no source for are preset to 7. The pokes change other elements of the
  // same arrays, so each whole array differs from before while these elements do not.
  for (std::size_t k : {10u, 11u, 12u}) aircraft.RadioValues[k] = 7;
  for (std::size_t k : {0u, 8u, 12u, 13u, 15u, 16u, 18u, 22u}) aircraft.StateValues[k] = 7;
  for (std::size_t k : {0u, 20u}) aircraft.AutopilotValues[k] = 7;
  const AircraftState before = aircraft;
  Decode(memory, aircraft);

  for (std::size_t k : {10u, 11u, 12u}) EXPECT_EQ(aircraft.RadioValues[k], 7.0f) << k;
  for (std::size_t k : {0u, 8u, 12u, 13u, 15u, 16u, 18u, 22u}) EXPECT_EQ(aircraft.StateValues[k], 7.0f) << k;
  for (std::size_t k : {0u, 20u}) EXPECT_EQ(aircraft.AutopilotValues[k], 7.0f) << k;
  EXPECT_NE(aircraft.RadioValues, before.RadioValues);
  EXPECT_NE(aircraft.StateValues, before.StateValues);
  EXPECT_NE(aircraft.AutopilotValues, before.AutopilotValues);
}

TEST(FsDecoder, AHeadingFactorOfZeroKeepsTheHeading) {
  SimMemory memory;
  memory.put({0x07CC, 2, 0x4000});
  AircraftState aircraft;
  aircraft.SimVersion = kFsx;
  Decode(memory, aircraft);
  // With a factor of 0, element 15 keeps the value from the first decode.
  Decode(memory, aircraft, 0.0f);
  EXPECT_FLOAT_EQ(aircraft.AutopilotValues[15], 0x4000 / kDefaultHeadingFactor);
}

TEST(FsDecoder, SelectedEngine) {
  struct SelectionCase {
    std::uint8_t first;
    std::uint8_t second;
    float selected;
  };
  // For single bytes, the selected engine follows the highest of the low four bits: 1, 2, 4 and 8
  // give engines 1 to 4, 3 gives 2, and 0 or 0xF0 gives 0. The trace label shows the two bytes as
  // a sum.
  const std::vector<SelectionCase> cases = {{1, 0, 1}, {2, 0, 2},    {3, 0, 2}, {4, 0, 3},    {8, 0, 4},
                                            {0, 0, 0}, {0xF0, 0, 0}, {2, 2, 3}, {200, 100, 2}};
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
    SimMemory memory;
    memory.put({{0x0AEC, 1, 4}, {0x0888, 1, 2}});  // the read before selected engine 2
    for (std::uint32_t engine = 0; engine < 4; ++engine) {
      // Engine n's starter, at 0x0892 + 0x98 x n, holds n + 1 and its anti-ice holds 10 + n, so
      // the copied values show which record was taken.
      memory.put({{0x0892 + 0x98 * engine, 1, engine + 1}, {0x08B2 + 0x98 * engine, 1, 10 + engine}});
    }
    AircraftState aircraft;
    Decode(memory, aircraft);
    memory.put({{0x0888, 1, c.first}, {0x0889, 1, c.second}});
    Decode(memory, aircraft);
    EXPECT_EQ(aircraft.StateValues[4], c.selected);
    const auto& record = aircraft.EngineRecords[static_cast<std::size_t>(c.selected)];
    // StateValues 3 and 11 are copied from the selected record; a selection of 0 copies record 0.
    EXPECT_EQ(aircraft.StateValues[3], record.StarterSwitch);
    EXPECT_EQ(aircraft.StateValues[11], record.AntiIceSwitch);
  }
}

TEST(FsDecoder, EngineCountDecidesWhichRecordsAreRefreshed) {
  SimMemory memory;
  for (std::uint32_t engine = 0; engine < 4; ++engine) memory.put({0x0892 + 0x98 * engine, 1, 4});
  memory.put({0x0AEC, 1, 4});
  AircraftState aircraft;
  // First read: four engines, every starter at 4.
  Decode(memory, aircraft);

  // Two engines now, engine 3 selected: its record is the one of the read before.
  for (std::uint32_t engine = 0; engine < 4; ++engine) {
    memory.put({{0x0892 + 0x98 * engine, 1, 1}, {0x0894 + 0x98 * engine, 1, 1}});
  }
  memory.put({{0x0AEC, 1, 2}, {0x0888, 1, 4}});
  Decode(memory, aircraft);
  EXPECT_EQ(aircraft.EngineCount, 2);
  EXPECT_EQ(aircraft.EngineRecords[2].StarterSwitch, 1);
  EXPECT_EQ(aircraft.EngineRecords[3].StarterSwitch, 4);
  EXPECT_EQ(aircraft.EngineRecords[3].Combustion, 0);
  // StateValues[3] copies the stale record of engine 3.
  EXPECT_EQ(aircraft.StateValues[3], 4.0f);

  // A count of 0 refreshes all four.
  memory.put({0x0AEC, 1, 0});
  Decode(memory, aircraft);
  EXPECT_EQ(aircraft.EngineRecords[4].StarterSwitch, 1);
  // Record 0 is never refreshed, whatever the count.
  EXPECT_EQ(aircraft.EngineRecords[0].StarterSwitch, 0);
}

TEST(FsDecoder, ControlsAndFuel) {
  // Parking brake word 7 reads as 1; any other non-zero word is not covered by these cases.
  RunCases({
      {"parking brake word 7 sets the brake",
       {},
       {{0x0BC8, 2, 7}},
       [](const AircraftState& a) { EXPECT_EQ(a.StateValues[9], 1.0f); }},
      {"flap, spoiler and gear levers",
       {},
       {{0x0BDC, 2, 8191}, {0x0BD0, 2, 4800}, {0x0BE8, 2, 16383}, {0x0AF8, 1, 3}},
       [](const AircraftState& a) {
         // The lever words go into StateValues 1 (flap), 2 (spoiler) and 7 (gear) unchanged, and
         // the tank byte into TankSelectorValue.
         EXPECT_EQ(a.StateValues[1], 8191.0f);
         EXPECT_EQ(a.StateValues[2], 4800.0f);
         EXPECT_EQ(a.StateValues[7], 16383.0f);
         EXPECT_EQ(a.TankSelectorValue, 3);
       }},
      {"flap increment 0 is taken as it is",
       {},
       {{0x3BFA, 2, 0}},
       [](const AircraftState& a) { EXPECT_EQ(a.FlapIncrement, 0); }},
      {"flap increment 4096",
       {},
       {{0x3BFA, 2, 4096}},
       [](const AircraftState& a) { EXPECT_EQ(a.FlapIncrement, 4096); }},
      {"flap lever 40000 keeps the last",
       {{0x0BDC, 2, 100}},
       {{0x0BDC, 2, 40000}},
       [](const AircraftState& a) { EXPECT_EQ(a.StateValues[1], 100.0f); }},
      {"switch values beyond 16 bits keep the last",
       {{0x281C, 4, 1}, {0x2EE0, 4, 1}},
       {{0x281C, 4, 70000}, {0x2E80, 4, 1}},
       [](const AircraftState& a) {
         // Battery 70000 is refused and keeps the earlier 1. The flight director's 1 was poked
         // only in the earlier read, but it is still in memory and is decoded again.
         EXPECT_EQ(a.BatterySwitch, 1);
         EXPECT_EQ(a.AvionicsSwitch, 1);
         EXPECT_EQ(a.FlightDirectorActive, 1);
       }},
  });
}

TEST(FsDecoder, TrimsComeFromTheBlockDoubles) {
  SimMemory memory;
  memory.putDouble(0x2EB0, 0.1);
  memory.putDouble(0x2EC0, -0.2);
  AircraftState aircraft;
  Decode(memory, aircraft);
  // 0.1 times 57.295777918682 per unit; -0.2 gives twice that, negated.
  EXPECT_DOUBLE_EQ(aircraft.AileronTrimDeg, 5.7295777918682);
  EXPECT_DOUBLE_EQ(aircraft.RudderTrimDeg, -11.4591555837364);
}

TEST(FsDecoder, SimulatorsBelowTheModernVersion) {
  const std::vector<Poke> radios = {
      {0x3118, 2, 0x2155}, {0x311A, 2, 0x1800}, {0x311C, 2, 0x3005}, {0x311E, 2, 0x0850}, {0x3120, 2, 0x1790}};
  // Under version 1 the COM2 and standby words are ignored even though both reads carry them.
  // Altitude takes only the low 16 bits of 0x0574, as signed (0xFFF6 is -10), with no fraction.
  // Flap lever 65535 is -1, 16384 is kept, and 20000 is refused.
  RunCases(
      {
          {"no COM2 and no standbys", radios, radios,
           [](const AircraftState& a) {
             EXPECT_EQ(a.Com2Frequency, 0.0f);
             EXPECT_EQ(a.RadioValues[13], 0.0f);
             EXPECT_EQ(a.RadioValues[14], 0.0f);
             EXPECT_EQ(a.Nav1StandbyFrequency, 0.0f);
             EXPECT_EQ(a.RadioValues[16], 0.0f);
           }},
          {"altitude from the signed word alone",
           {},
           {{0x0574, 4, 0x0001FFF6}, {0x0570, 4, 0x80000000}},
           [](const AircraftState& a) { EXPECT_DOUBLE_EQ(a.AltitudeFeet, -32.8115); }},
          {"flap lever 65535 is -1",
           {},
           {{0x0BDC, 2, 65535}},
           [](const AircraftState& a) { EXPECT_EQ(a.FlapLever, -1); }},
          {"flap lever 16384 stays",
           {},
           {{0x0BDC, 2, 16384}},
           [](const AircraftState& a) { EXPECT_EQ(a.FlapLever, 16384); }},
          {"flap lever 20000 keeps the last",
           {{0x0BDC, 2, 300}},
           {{0x0BDC, 2, 20000}},
           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[1], 300.0f); }},
      },
      kFs98);
}

TEST(FsDecoder, SimulatorsBelowTheModernVersionKeepTheStartFlapIncrement) {
  SimMemory memory;
  memory.put({0x3BFA, 2, 4096});
  AircraftState aircraft;
  aircraft.SimVersion = kFs98;
  aircraft.FlapIncrement = 2047;
  // Version 1 keeps the preset 2047 instead of taking 4096 from 0x3BFA.
  Decode(memory, aircraft);
  EXPECT_EQ(aircraft.FlapIncrement, 2047);
}

}  // namespace
}  // namespace veltrim
