/*
 * Checks that DecodeXPlaneSnapshot maps X-Plane slot values onto AircraftState, together with the
 * buffers SimMemory lays out as a bulk read would fill them. Each case sets some slots or memory
 * bytes on a fresh XPlaneRead, decodes into a fresh AircraftState and inspects fields. A case with
 * an earlier read decodes twice into the same state, so a later value the decoder rejects can be
 * shown to leave the earlier result in place. The tests cover BCD radio words, position and speed
 * scaling, autopilot holds and targets, one source per target, engine selection, fields that must
 * stay untouched, and BcdWordValue itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SimMemory.h"
#include "base/NumericRules.h"
#include "state/AircraftState.h"
#include "state/PollXPlane.h"

namespace veltrim {
namespace {

using state::AircraftState;
using state::XPlaneSlots;

// Passed to the decoder as the heading factor; the autopilot heading case expects Word(0xC000),
// which is -16384, to come out near -16384 / 182.0444, about -90.00002, inside its 0.001.
constexpr float kDefaultHeadingFactor = 182.0444f;
// Default SimVersion for the state; a state with version 1 gets no COM2 and no standby
// frequencies, as the version test checks.
constexpr std::int16_t kModern = 8;

// The X-Plane read: its slots, plus the memory behind the buffers it shares with
// the FSUIPC read (radios from 0x3100, trims, switch values).
struct XPlaneRead {
  // Value-initialised, so every slot a case leaves alone decodes from zero.
  XPlaneSlots slots{};
  // Starts as 64 KiB of zeros; cases write only the offsets they test.
  test::SimMemory memory;

  void decodeInto(AircraftState& aircraft, float factor = kDefaultHeadingFactor) const {
    // layOut fills a shared block, but it is dropped: the snapshot gets an empty vector instead,
    // so no decoded value can come from that block.
    std::vector<std::uint8_t> unusedShared;
    state::BulkReadBuffers buffers;
    // Default offsets: the autopilot heading bytes come from 0x07CC and the battery long from
    // 0x281C, the offset the battery case writes.
    memory.layOut(unusedShared, buffers);
    const std::vector<std::uint8_t> noSharedBlock;
    state::DecodeXPlaneSnapshot(slots, state::FsSnapshot(noSharedBlock, buffers), aircraft, factor);
  }
};

// earlierRead and read act on the same XPlaneRead, so slots set by the earlier read are still set
// in the later one unless overwritten.
struct XPlaneCase {
  const char* name;
  std::function<void(XPlaneRead&)> earlierRead;  // may be empty
  std::function<void(XPlaneRead&)> read;
  std::function<void(const AircraftState&)> expect;
};

// Every case gets its own state and read; SCOPED_TRACE tags any failure with the case name.
void RunCases(const std::vector<XPlaneCase>& cases, std::int16_t simVersion = kModern) {
  for (const XPlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    AircraftState aircraft;
    aircraft.SimVersion = simVersion;
    XPlaneRead read;
    if (c.earlierRead) {
      c.earlierRead(read);
      // This first decode sets the values that the second decode must keep when its input is
      // rejected.
      read.decodeInto(aircraft);
    }
    c.read(read);
    read.decodeInto(aircraft);
    c.expect(aircraft);
  }
}

// Keeps the bit pattern in a signed word: 0x9999 becomes -26215 and 0xC000 becomes -16384.
std::int16_t Word(std::uint16_t bits) { return static_cast<std::int16_t>(bits); }

TEST(XPlaneDecoder, RadiosFromBcdWords) {
  // COM and NAV words hold four BCD digits as hundredths above 100, so 0x2345 reads 123.45 and
  // 0x1010 reads 110.10, while the transponder word 0x1200 stays 1200.
  RunCases({
      {"COM1 0x2345 is 123.45",
       {},
       [](XPlaneRead& r) { r.slots.Com1 = 0x2345; },
       [](const AircraftState& a) {
         EXPECT_EQ(a.Com1Frequency, 123.45f);
         EXPECT_EQ(a.RadioValues[1], 123.45f);
       }},
      {"COM1 0x12AB keeps the last frequency", [](XPlaneRead& r) { r.slots.Com1 = 0x2345; },
       [](XPlaneRead& r) { r.slots.Com1 = 0x12AB; },
       [](const AircraftState& a) {
         // 0x12AB is not valid BCD (BcdWordValue throws on it), and the decoder keeps 123.45 from
         // the earlier read in both fields.
         EXPECT_EQ(a.Com1Frequency, 123.45f);
         EXPECT_EQ(a.RadioValues[1], 123.45f);
       }},
      {"ADF1 0x0345 with extension 0x0102 is 1345.2",
       {},
       [](XPlaneRead& r) {
         // The main word gives 345; the extension's high byte 1 adds 1000 and its low byte 2 adds
         // tenths, giving 1345.2.
         r.slots.Adf1Main = 0x0345;
         r.slots.Adf1Extension = 0x0102;
       },
       [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[4], 1345.2f); }},
      {"ADF1 without extension",
       {},
       [](XPlaneRead& r) { r.slots.Adf1Main = 0x0345; },
       [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[4], 345.0f); }},
      {"ADF2 with an unreadable extension counts it as 0",
       {},
       [](XPlaneRead& r) {
         // 0x01A0 holds a non-decimal digit, so the whole extension counts as 0, dropping the
         // thousands as well as the tenths: 350, not 1350.
         r.slots.Adf2Main = 0x0350;
         r.slots.Adf2Extension = 0x01A0;
       },
       [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[0], 350.0f); }},
      {"NAV, transponder, VOR/DME, COM2 from the 0x3100 bytes",
       {},
       [](XPlaneRead& r) {
         r.slots.Nav1 = 0x1010;
         r.slots.Nav2 = Word(0x9999);
         r.slots.Transponder = 0x1200;
         r.slots.VorDme = 2;
         // Radio3100Bytes starts at 0x3100 behind one leading zero, so 0x3118 lands at index 25
         // and 0x311E at index 31.
         r.memory.put({0x3118, 2, 0x2155});
         r.memory.put({0x311E, 2, 0x0850});
       },
       [](const AircraftState& a) {
         EXPECT_EQ(a.RadioValues[2], 110.10f);
         // 0x9999 reads 199.99 although the slot holds -26215, so the bits are decoded, not the
         // signed value.
         EXPECT_EQ(a.RadioValues[3], 199.99f);
         EXPECT_EQ(a.RadioValues[5], 1200.0f);
         EXPECT_EQ(a.RadioValues[9], 1.0f);
         EXPECT_EQ(a.RadioValues[8], 121.55f);
         EXPECT_EQ(a.RadioValues[15], 108.50f);
       }},
  });
}

TEST(XPlaneDecoder, SimulatorsBelowTheModernVersionHaveNoCom2OrStandbys) {
  // The earlier read fills the COM2 and standby bytes before both decodes and the later read adds
  // nothing, so under version 1 every checked value must still be 0.
  RunCases({{"no COM2 and no standbys",
             [](XPlaneRead& r) {
               r.memory.put({{0x3118, 2, 0x2155}, {0x311A, 2, 0x1800}, {0x311E, 2, 0x0850}});
             },
             [](XPlaneRead&) {},
             [](const AircraftState& a) {
               EXPECT_EQ(a.RadioValues[8], 0.0f);
               EXPECT_EQ(a.RadioValues[13], 0.0f);
               EXPECT_EQ(a.RadioValues[14], 0.0f);
               EXPECT_EQ(a.RadioValues[15], 0.0f);
             }}},
           1);
}

// 0xC0000000 is -2^30, a quarter of 2^32, and the heading and longitude cases expect it as -90
// degrees.
TEST(XPlaneDecoder, PositionHeadingAndSpeeds) {
  RunCases({
      {"heading 270 comes out as -90",
       {},
       [](XPlaneRead& r) { r.slots.TrueHeading = static_cast<std::int32_t>(0xC0000000); },
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.TrueHeading, -90.0f); }},
      {"latitude halves with the low half's top bit set",
       {},
       [](XPlaneRead& r) {
         // The low half acts as an unsigned fraction of the high half: 0x80000000 adds 0.5, giving
         // 1000.5 before the division by 111130.53125.
         r.slots.LatitudeHigh = 1000;
         r.slots.LatitudeLow = static_cast<std::int32_t>(0x80000000);
       },
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.Latitude, static_cast<float>(1000.5 / 111130.53125)); }},
      {"western longitude is negative",
       {},
       [](XPlaneRead& r) { r.slots.LongitudeHigh = static_cast<std::int32_t>(0xC0000000); },
       [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.Longitude, -90.0f); }},
      {"altitude in feet by 3.28275",
       {},
       [](XPlaneRead& r) {
         // The fraction is added to a negative high half as well: -10 plus 0.5 is -9.5, not -10.5,
         // before the factor 3.28275.
         r.slots.AltitudeHigh = -10;
         r.slots.AltitudeLow = static_cast<std::int32_t>(0x80000000);
       },
       [](const AircraftState& a) { EXPECT_DOUBLE_EQ(a.AltitudeFeet, -9.5 * 3.28275); }},
      {"paused: no indicated airspeed",
       {},
       [](XPlaneRead& r) {
         // While paused, the indicated airspeed is forced to 0, yet the true airspeed still comes
         // through.
         r.slots.PauseFlag = 1;
         r.slots.IndicatedAirspeed = 250 * 128;
         r.slots.TrueAirspeed = 448;
       },
       [](const AircraftState& a) {
         EXPECT_EQ(a.SimPaused, 1);
         EXPECT_EQ(a.IndicatedAirspeed, 0.0f);
         EXPECT_EQ(a.TrueAirspeed, 4);
       }},
      {"a pause value above 32767 keeps the last",
       {},
       [](XPlaneRead& r) { r.slots.PauseFlag = 65535; },
       [](const AircraftState& a) { EXPECT_EQ(a.SimPaused, 0); }},
      {"Mach, altimeter, trims",
       {},
       [](XPlaneRead& r) {
         // 16384 / 20480 is Mach 0.8, and the altimeter 16212 / 16 is 1013.25.
         r.slots.Mach = 16384;
         r.slots.Altimeter = 16212;
         // This double reaches the decoder through BlockDoubles[47]; 0.1 radians times 180 / pi is
         // 5.7295777918682 degrees.
         r.memory.putDouble(0x2EB0, 0.1);
       },
       [](const AircraftState& a) {
         EXPECT_FLOAT_EQ(a.MachNumber, 0.8f);
         EXPECT_FLOAT_EQ(a.StateValues[14], 1013.25f);
         EXPECT_DOUBLE_EQ(a.AileronTrimDeg, 5.7295777918682);
       }},
  });
}

TEST(XPlaneDecoder, Autopilot) {
  RunCases({
      {"heading word 0xC000 is about -90",
       {},
       [](XPlaneRead& r) { r.slots.ApHeading = Word(0xC000); },
       [](const AircraftState& a) { EXPECT_NEAR(a.AutopilotValues[15], -90.0f, 0.001f); }},
      {"a hold of 65536 keeps the last", [](XPlaneRead& r) { r.slots.ApAltitudeHold = 1; },
       [](XPlaneRead& r) { r.slots.ApAltitudeHold = 65536; },
       [](const AircraftState& a) {
         // A hold of 65536 is rejected like a pause value of 65535, so the earlier read's 1 stays
         // in both ApAltitudeHold and AutopilotValues[2].
         EXPECT_EQ(a.ApAltitudeHold, 1);
         EXPECT_EQ(a.AutopilotValues[2], 1.0f);
       }},
      {"targets",
       {},
       [](XPlaneRead& r) {
         r.slots.ApVerticalSpeed = -700;
         r.slots.ApAirspeed = 250;
         r.slots.ApAltitude = 199753720;
         r.slots.ApMach = 52400;
         r.slots.ApMaster = 1;
       },
       [](const AircraftState& a) {
         EXPECT_EQ(a.AutopilotValues[18], -700.0f);
         EXPECT_EQ(a.AutopilotValues[17], 250.0f);
         EXPECT_EQ(a.AutopilotValues[14], 10000.0f);
         EXPECT_FLOAT_EQ(a.AutopilotValues[16], 0.8f);
         EXPECT_EQ(a.AutopilotValues[9], 1.0f);
       }},
  });
}

// One value in one slot (or one shared buffer), everything else empty: it must
// reach its target, and only from that slot.
TEST(XPlaneDecoder, EachSourceReachesItsTarget) {
  // Each case writes one source, and the loop below decodes it on a fresh read and state, so that
  // write is the only non-zero input.
  struct SourceCase {
    const char* name;
    void (*read)(XPlaneRead&);
    float (*target)(const AircraftState&);
    float expected;
  };
  // clang-format off
  const std::vector<SourceCase> cases = {
      {"navigation lights", [](XPlaneRead& r) { r.slots.NavLights = 1; }, [](const AircraftState& a) { return a.StateValues[17]; }, 1},
      {"strobe lights", [](XPlaneRead& r) { r.slots.StrobeLights = 1; }, [](const AircraftState& a) { return a.StateValues[6]; }, 1},
      {"landing lights", [](XPlaneRead& r) { r.slots.LandingLights = 1; }, [](const AircraftState& a) { return a.StateValues[5]; }, 1},
      {"pitot heat", [](XPlaneRead& r) { r.slots.PitotHeat = 1; }, [](const AircraftState& a) { return a.StateValues[10]; }, 1},
      {"airspeed hold", [](XPlaneRead& r) { r.slots.ApAirspeedHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[1]; }, 1},
      {"glideslope hold", [](XPlaneRead& r) { r.slots.ApGlideslopeHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[3]; }, 1},
      {"attitude hold", [](XPlaneRead& r) { r.slots.ApAttitudeHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[4]; }, 1},
      {"back-course hold", [](XPlaneRead& r) { r.slots.ApBackCourseHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[5]; }, 1},
      {"heading hold", [](XPlaneRead& r) { r.slots.ApHeadingHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[6]; }, 1},
      {"localizer hold", [](XPlaneRead& r) { r.slots.ApLocalizerHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[7]; }, 1},
      {"Mach hold", [](XPlaneRead& r) { r.slots.ApMachHold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[8]; }, 1},
      {"NAV1 hold", [](XPlaneRead& r) { r.slots.ApNav1Hold = 1; }, [](const AircraftState& a) { return a.AutopilotValues[10]; }, 1},
      {"wing leveller", [](XPlaneRead& r) { r.slots.ApWingLeveller = 1; }, [](const AircraftState& a) { return a.AutopilotValues[11]; }, 1},
      {"autothrottle arm", [](XPlaneRead& r) { r.slots.ApAutothrottleArm = 1; }, [](const AircraftState& a) { return a.AutopilotValues[12]; }, 1},
      {"take-off / go-around", [](XPlaneRead& r) { r.slots.ApTakeoffGoAround = 1; }, [](const AircraftState& a) { return a.AutopilotValues[13]; }, 1},
      {"yaw damper", [](XPlaneRead& r) { r.slots.ApYawDamper = 1; }, [](const AircraftState& a) { return a.AutopilotValues[19]; }, 1},
      {"ADF2 with its extension", [](XPlaneRead& r) { r.slots.Adf2Main = 0x0234; r.slots.Adf2Extension = 0x0105; },
       [](const AircraftState& a) { return a.RadioValues[0]; }, 1234.5f},
      {"COM1 standby", [](XPlaneRead& r) { r.memory.put({0x311A, 2, 0x1800}); }, [](const AircraftState& a) { return a.RadioValues[13]; }, 118.0f},
      {"COM2 standby", [](XPlaneRead& r) { r.memory.put({0x311C, 2, 0x3005}); }, [](const AircraftState& a) { return a.RadioValues[14]; }, 130.05f},
      {"NAV2 standby", [](XPlaneRead& r) { r.memory.put({0x3120, 2, 0x1790}); }, [](const AircraftState& a) { return a.RadioValues[16]; }, 117.90f},
      {"NAV1 course", [](XPlaneRead& r) { r.slots.Nav1Obs = 360; }, [](const AircraftState& a) { return a.RadioValues[6]; }, 360},
      {"NAV2 course", [](XPlaneRead& r) { r.slots.Nav2Obs = 90; }, [](const AircraftState& a) { return a.RadioValues[7]; }, 90},
      {"spoiler lever", [](XPlaneRead& r) { r.slots.SpoilerLever = 4800; }, [](const AircraftState& a) { return a.StateValues[2]; }, 4800},
      {"gear lever", [](XPlaneRead& r) { r.slots.GearLever = 16383; }, [](const AircraftState& a) { return a.StateValues[7]; }, 16383},
      {"spoiler arm", [](XPlaneRead& r) { r.slots.SpoilerArm = 1; }, [](const AircraftState& a) { return float(a.SpoilerArm); }, 1},
      {"tank selector", [](XPlaneRead& r) { r.slots.TankSelector = 3; }, [](const AircraftState& a) { return float(a.TankSelectorValue); }, 3},
      {"left brake", [](XPlaneRead& r) { r.slots.LeftBrake = -5; }, [](const AircraftState& a) { return float(a.LeftBrake); }, -5},
      {"right brake", [](XPlaneRead& r) { r.slots.RightBrake = 16383; }, [](const AircraftState& a) { return float(a.RightBrake); }, 16383},
      {"engine type", [](XPlaneRead& r) { r.slots.EngineType = 1; }, [](const AircraftState& a) { return float(a.EngineType); }, 1},
      {"indicated airspeed", [](XPlaneRead& r) { r.slots.IndicatedAirspeed = 110 * 128; }, [](const AircraftState& a) { return a.IndicatedAirspeed; }, 110},
      {"rudder trim", [](XPlaneRead& r) { r.memory.putDouble(0x2EC0, -0.2); }, [](const AircraftState& a) { return float(a.RudderTrimDeg); }, float(-11.4591555837364)},
      {"flight director", [](XPlaneRead& r) { r.memory.put({0x2EE0, 4, 1}); }, [](const AircraftState& a) { return float(a.FlightDirectorActive); }, 1},
      {"battery", [](XPlaneRead& r) { r.memory.put({0x281C, 4, 1}); }, [](const AircraftState& a) { return float(a.BatterySwitch); }, 1},
      {"avionics", [](XPlaneRead& r) { r.memory.put({0x2E80, 4, 1}); }, [](const AircraftState& a) { return float(a.AvionicsSwitch); }, 1},
      {"autofeather", [](XPlaneRead& r) { r.memory.put({0x2E88, 4, 1}); }, [](const AircraftState& a) { return float(a.AutofeatherSwitch); }, 1},
  };
  // clang-format on
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    AircraftState aircraft;
    // The standby and COM2 cases need this version; below it they would come out as 0.
    aircraft.SimVersion = kModern;
    XPlaneRead read;
    // layOut puts the switch longs at 0x2EE0, battery, 0x2E80 and 0x2E88 into SwitchLongs[1] to
    // [4], and the rudder trim double at 0x2EC0 into BlockDoubles[48].
    c.read(read);
    read.decodeInto(aircraft);
    EXPECT_EQ(c.target(aircraft), c.expected);
  }
}

TEST(XPlaneDecoder, EnginesAndSelection) {
  struct SelectorCase {
    std::uint8_t selector;
    float engine;
  };
  // The selectors 0x06, 0x10 and 0x08 must pick engines 3, 0 and 4; with 0 the selected record is
  // record 0, which stays zero.
  for (const SelectorCase c : {SelectorCase{0x06, 3}, SelectorCase{0x10, 0}, SelectorCase{0x08, 4}}) {
    SCOPED_TRACE(int(c.selector));
    AircraftState aircraft;
    aircraft.EngineCount = 2;  // all four records are filled all the same
    XPlaneRead read;
    for (std::size_t n = 0; n < 4; ++n) {
      // Slot n fills record n + 1, so StarterSwitch[3] = 4 shows up in EngineRecords[4] while
      // record 0 keeps 0.
      read.slots.StarterSwitch[n] = static_cast<std::int16_t>(n + 1);
      read.slots.AntiIceSwitch[n] = static_cast<std::int16_t>(n + 11);
      read.slots.Combustion[n] = 1;
    }
    read.slots.EngineSelector = c.selector;
    read.decodeInto(aircraft);
    EXPECT_EQ(aircraft.EngineRecords[4].StarterSwitch, 4);
    EXPECT_EQ(aircraft.EngineRecords[3].Combustion, 1);
    EXPECT_EQ(aircraft.EngineRecords[0].StarterSwitch, 0);
    // StateValues[4] holds the selected engine, and StateValues[3] and [11] copy that record's
    // starter and anti-ice switches.
    EXPECT_EQ(aircraft.StateValues[4], c.engine);
    const auto& record = aircraft.EngineRecords[static_cast<std::size_t>(c.engine)];
    EXPECT_EQ(aircraft.StateValues[3], record.StarterSwitch);
    EXPECT_EQ(aircraft.StateValues[11], record.AntiIceSwitch);
    // All four records are filled, yet the engine count given to the decoder is left as it was.
    EXPECT_EQ(aircraft.EngineCount, 2);
  }
}

// Every field and index preset here is one the decoder must not write, so each must still hold its
// preset after decoding.
TEST(XPlaneDecoder, LeavesWhatItDoesNotReadAlone) {
  AircraftState aircraft;
  aircraft.SimVersion = kModern;
  aircraft.AircraftName = "kept";
  aircraft.EngineCount = 3;
  aircraft.FlapIncrement = 2047;
  aircraft.GpsSwitch = 1;
  for (std::size_t k : {10u, 11u, 12u}) aircraft.RadioValues[k] = 7;
  for (std::size_t k : {0u, 8u, 12u, 13u, 15u, 16u, 18u, 22u}) aircraft.StateValues[k] = 7;
  for (std::size_t k : {0u, 20u}) aircraft.AutopilotValues[k] = 7;
  XPlaneRead read;
  read.slots.FlapLever = 8191;
  read.slots.ParkingBrake = -1;
  // What the FSUIPC read would take from the buffers behind this one.
  read.memory.put({0x3BFA, 2, 4096});
  // A MiscBytes word and a path sit in the buffers, yet FlapIncrement and AircraftName must keep
  // their preset values.
  read.memory.putText(0x3C00, "C:\\B737\\b737.air");
  read.decodeInto(aircraft);
  EXPECT_EQ(aircraft.AircraftName, "kept");
  EXPECT_EQ(aircraft.EngineCount, 3);
  EXPECT_EQ(aircraft.FlapIncrement, 2047);
  EXPECT_EQ(aircraft.GpsSwitch, 1);
  for (std::size_t k : {10u, 11u, 12u}) EXPECT_EQ(aircraft.RadioValues[k], 7.0f) << k;
  for (std::size_t k : {0u, 8u, 12u, 13u, 15u, 16u, 18u, 22u}) EXPECT_EQ(aircraft.StateValues[k], 7.0f) << k;
  for (std::size_t k : {0u, 20u}) EXPECT_EQ(aircraft.AutopilotValues[k], 7.0f) << k;
  // The flap lever passes through as 8191, and a parking brake of -1 becomes 1.0 in
  // StateValues[9].
  EXPECT_EQ(aircraft.StateValues[1], 8191.0f);
  EXPECT_EQ(aircraft.StateValues[9], 1.0f);
}

// Each hex digit of the word's bits is one decimal digit, so Word(0x9999), though negative, gives
// 9999, while any digit A to F throws num::RuntimeError, whether low (0x12AB) or at the top
// (0xA000).
TEST(XPlaneDecoder, BcdWordValue) {
  EXPECT_EQ(state::BcdWordValue(0x2345), 2345);
  EXPECT_EQ(state::BcdWordValue(0), 0);
  EXPECT_EQ(state::BcdWordValue(Word(0x9999)), 9999);
  EXPECT_THROW(state::BcdWordValue(0x12AB), num::RuntimeError);
  EXPECT_THROW(state::BcdWordValue(Word(0xA000)), num::RuntimeError);
}

}  // namespace
}  // namespace veltrim
