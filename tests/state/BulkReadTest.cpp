#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/RequestRecorder.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"

namespace veltrim {
namespace {

using test::ReadRequest;

// The FSUIPC requests in order: the large shared block from 0x0264, then the small ones, with the
// 256-byte aircraft path last. Their data is 4683 bytes; adding 16 per request (176) and 4 at the
// end gives the 4863 expected below, the same per-request and end sizes used to work out the room
// in ARequestLeftOut.
const std::vector<ReadRequest> kFsuipcRequests = {{0x0264, 4352}, {0x07CC, 4},  {0x2EB0, 8},  {0x2EC0, 8},
                                                  {0x2EE0, 4},    {0x281C, 4},  {0x2E80, 4},  {0x2E88, 4},
                                                  {0x3BFA, 2},    {0x3100, 37}, {0x3C00, 256}};

// 75 requests in all: 45 fixed ones, twelve per-engine words, then 18 more. Their 257 data bytes
// plus 75 x 16 + 4 give the 1461 the test expects.
std::vector<ReadRequest> XPlaneRequests() {
  std::vector<ReadRequest> requests = {
      {0x0264, 2}, {0x0280, 1}, {0x0281, 1}, {0x028C, 1}, {0x029C, 1}, {0x02B8, 4}, {0x02BC, 4}, {0x02D4, 2},
      {0x02D6, 2}, {0x0330, 2}, {0x034C, 2}, {0x034E, 2}, {0x0350, 2}, {0x0352, 2}, {0x0354, 2}, {0x0356, 2},
      {0x0378, 2}, {0x0560, 4}, {0x0564, 4}, {0x0568, 4}, {0x056C, 4}, {0x0570, 4}, {0x0574, 4}, {0x0580, 4},
      {0x0609, 1}, {0x07BC, 4}, {0x07C0, 4}, {0x07C4, 4}, {0x07C8, 4}, {0x07CC, 2}, {0x07D0, 4}, {0x07D4, 4},
      {0x07D8, 4}, {0x07DC, 4}, {0x07E2, 2}, {0x07E4, 4}, {0x07E8, 4}, {0x07F2, 2}, {0x07FC, 4}, {0x0800, 4},
      {0x0804, 4}, {0x0808, 4}, {0x080C, 4}, {0x0810, 4}, {0x0888, 1}};
  // Starter, combustion and anti-ice words for engine 1, per the slot table below. Each further
  // engine adds 0x98.
  for (std::uint32_t first : {0x0892u, 0x0894u, 0x08B2u}) {
    for (std::uint32_t engine = 0; engine < 4; ++engine) requests.push_back({first + 0x98 * engine, 2});
  }
  const std::vector<ReadRequest> rest = {{0x0AF8, 2}, {0x0BC4, 2}, {0x0BC6, 2}, {0x0BC8, 2}, {0x0BCC, 4}, {0x0BD0, 4},
                                         {0x0BDC, 4}, {0x0BE8, 4}, {0x0C4E, 2}, {0x0C5E, 2}, {0x11C6, 2}, {0x2EB0, 8},
                                         {0x2EC0, 8}, {0x2EE0, 4}, {0x281C, 4}, {0x2E80, 4}, {0x2E88, 4}, {0x3100, 37}};
  requests.insert(requests.end(), rest.begin(), rest.end());
  return requests;
}

class BulkRead : public ::testing::Test {
 protected:
  void Connect(const char* mode, const char* scenario) {
    test::SimStandInOptions options;
    options.mode = mode;
    options.scenario = scenario;
    sim.emplace(options);
    ASSERT_TRUE(link.ConnectSimulator());
    // The reported version is what the decoder checks before choosing the older offsets.
    aircraft.SimVersion = static_cast<std::int16_t>(link.FSUIPC_FS_Version);
    // Drops the exchanges made while connecting.
    recorder->blocks.clear();
  }
  // Element 0 of the shared buffer holds no data, so offset 0x0264 is element 1 and, for example,
  // 0x034E is element 0xEA + 1 = 235.
  std::uint8_t SharedByte(std::uint32_t offset) const { return link.SharedReadBuffer.at(offset - 0x0264 + 1); }
  void PeekAll() { state::PeekAll(link, buffers); }
  void PeekAllXPlane() { state::PeekAllXPlane(link, buffers, aircraft.XPlaneReadArrays); }
  void ReadSimulatorState() { state::ReadSimulatorState(link, buffers, aircraft); }

  // Kept empty until Connect, so each test picks its own mode and scenario.
  std::optional<test::SimStandIn> sim;
  test::TestPlatform platform;
  // Wraps the platform's real IPC. The link below takes it by reference and is declared after it.
  std::optional<test::RequestRecorder> recorder{std::in_place, platform.real().ipc};
  test::StatusRecorder status;
  test::EndRecorder end;
  test::ManualClock clock;  // the repeats' pauses
  // Built from members declared above it, which are therefore constructed first.
  simlink::ModuleLink link{*recorder, clock, platform.real().messageBoxes, test::StatusThenEnd(status, end)};
  state::AircraftState aircraft;
  state::BulkReadBuffers buffers;
};

TEST_F(BulkRead, FsuipcReadIsOneExchangeOfItsElevenRequests) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  PeekAll();

  ASSERT_EQ(recorder->blocks.size(), 1u);
  EXPECT_EQ(recorder->blocks[0].reads, kFsuipcRequests);
  EXPECT_EQ(recorder->blocks[0].bytes, 4863u);

  // 4352 data bytes plus the unused element 0.
  EXPECT_EQ(link.SharedReadBuffer.size(), 4353u);
  EXPECT_EQ(link.SharedReadBuffer[0], 0);
  EXPECT_EQ(SharedByte(0x034E), 0x45);
  EXPECT_EQ(SharedByte(0x0AEC), 2);
  // Element 0, then the four heading bytes low first. 0x4000 is a quarter turn, which the model
  // read below decodes as 90 degrees.
  EXPECT_EQ(buffers.ConfiguredOffsetBytes, (std::vector<std::uint8_t>{0, 0x00, 0x40, 0, 0}));
  EXPECT_EQ(buffers.BlockDoubles.at(47), 0.01);
  // Element 0, then 0x2EE0, 0x281C, 0x2E80 and 0x2E88 in request order. The moved-battery and
  // left-out tests below confirm which element is which.
  EXPECT_EQ(buffers.SwitchLongs, (std::vector<std::int32_t>{0, 1, 1, 1, 0}));
  // 0x3BFA's two bytes, low first: 0x0800 is 2048, the FlapIncrement the model read expects.
  EXPECT_EQ(buffers.MiscBytes, (std::vector<std::uint8_t>{0, 0x00, 0x08}));
  EXPECT_EQ(buffers.Radio3100Bytes.at(0x18 + 1), 0x55);
  EXPECT_EQ(std::string(buffers.AircraftPathBytes.begin() + 1, buffers.AircraftPathBytes.begin() + 7), "C:\\FS\\");
}

TEST_F(BulkRead, MovedHeadingAndBatteryOffsetsAreRequestedInstead) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  sim->set(0x6000, 4, 0x01020304);
  sim->set(0x6010, 4, 7);
  // The configured offsets replace requests 1 and 5 in place; every other request keeps its
  // position.
  link.Offset_APHeading(0x6000);
  link.Offset_MainBattery(0x6010);
  PeekAll();

  std::vector<ReadRequest> expected = kFsuipcRequests;
  expected[1].offset = 0x6000;
  expected[5].offset = 0x6010;
  ASSERT_EQ(recorder->blocks.size(), 1u);
  EXPECT_EQ(recorder->blocks[0].reads, expected);
  // 0x01020304 arrives low byte first.
  EXPECT_EQ(buffers.ConfiguredOffsetBytes, (std::vector<std::uint8_t>{0, 4, 3, 2, 1}));
  EXPECT_EQ(buffers.SwitchLongs.at(2), 7);
}

// The buffers are reused from read to read: a request that finds no room in the
// block must read as zeros, never as what the read before found there, while the
// requests that were queued are read whole again.
TEST_F(BulkRead, ARequestLeftOutReadsAsZerosNotAsTheReadBefore) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  PeekAll();
  ASSERT_EQ(SharedByte(0x0AEC), 2);
  ASSERT_NE(buffers.AircraftPathBytes.at(1), 0);
  sim->set(0x2E80, 4, 0);  // a changed value, which the second read must see

  // Room for the small requests only: the shared block (first) and the aircraft
  // path (last) are left out.
  constexpr std::int32_t kRoomForReads = 300;
  // Sizes the filler so that 300 bytes remain. The nine middle requests take 75 data bytes plus 9
  // x 16, which is 219. The shared block needs 4352 + 16 and does not fit, and the path needs 256
  // + 16, which no longer fits after the middle ones.
  const std::vector<std::uint8_t> filler(0x7F00 - 4 - 16 - kRoomForReads);
  ASSERT_TRUE(link.IpcQueueWrite(0x4000, static_cast<std::int32_t>(filler.size()), filler.data()).ok());
  recorder->blocks.clear();
  PeekAll();

  ASSERT_EQ(recorder->blocks.size(), 1u);
  const std::vector<ReadRequest> queued(kFsuipcRequests.begin() + 1, kFsuipcRequests.end() - 1);
  EXPECT_EQ(recorder->blocks[0].reads, queued);
  // Both left-out buffers are zeroed whole, element 0 included.
  EXPECT_EQ(link.SharedReadBuffer, std::vector<std::uint8_t>(4353, 0));
  EXPECT_EQ(buffers.AircraftPathBytes, std::vector<std::uint8_t>(257, 0));
  EXPECT_EQ(buffers.ConfiguredOffsetBytes, (std::vector<std::uint8_t>{0, 0x00, 0x40, 0, 0}));
  // Element 3, from 0x2E80, shows the changed value, proving the queued requests were read again
  // and not kept.
  EXPECT_EQ(buffers.SwitchLongs, (std::vector<std::int32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(buffers.Radio3100Bytes.at(0x18 + 1), 0x55);
}

// A single read in between shrinks the shared buffer; the bulk read after it
// still gives the whole block, with element 0 at zero.
TEST_F(BulkRead, ASingleReadBetweenBulkReadsLeavesTheNextOneWhole) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  PeekAll();
  const std::vector<std::uint8_t> first = link.SharedReadBuffer;
  // A four-byte read resizes the shared buffer to 4 + 1. The next PeekAll must size it back to
  // 4353 and refill it.
  link.ReadOffsetBytes(0x3304, 4);
  ASSERT_EQ(link.SharedReadBuffer.size(), 5u);
  PeekAll();
  EXPECT_EQ(link.SharedReadBuffer, first);
}

TEST_F(BulkRead, XPlaneReadIsOneExchangeOfItsSeventyFiveRequests) {
  Connect("xpuipc", "xplane-in-flight.sim");
  // 0xFFFF at both 0x0264 and 0x0330 shows how the slot width decides the sign: it is
  // zero-extended in the 32-bit PauseFlag and reads as -1 in the 16-bit Altimeter.
  sim->set(0x0264, 2, 0xFFFF);
  sim->set(0x0330, 2, 0xFFFF);
  sim->set(0x0570, 4, 0x11223344);
  sim->set(0x0574, 4, -2);
  PeekAllXPlane();

  ASSERT_EQ(recorder->blocks.size(), 1u);
  EXPECT_EQ(recorder->blocks[0].reads, XPlaneRequests());
  EXPECT_EQ(recorder->blocks[0].bytes, 1461u);

  const state::XPlaneSlots& slots = aircraft.XPlaneReadArrays;
  EXPECT_EQ(slots.PauseFlag, 65535);  // two bytes into a 32-bit slot
  EXPECT_EQ(slots.Altimeter, -1);     // two bytes into a 16-bit slot
  EXPECT_EQ(slots.AltitudeLow, 0x11223344);
  EXPECT_EQ(slots.AltitudeHigh, -2);
  EXPECT_EQ(slots.TrueHeading, static_cast<std::int32_t>(0xC0000000));
  EXPECT_EQ(slots.Com1, 0x2345);
  EXPECT_EQ(slots.Combustion[0], 1);
  // X-Plane still reads 0x3100 (37 bytes plus element 0) but never the aircraft path.
  EXPECT_EQ(buffers.Radio3100Bytes.size(), 38u);
  EXPECT_TRUE(buffers.AircraftPathBytes.empty());
}

// Each X-Plane request lands in the slot of its own offset: a distinct value at
// every offset, and every slot must hold the one of its offset.
TEST_F(BulkRead, EachXPlaneRequestFillsTheSlotOfItsOffset) {
  using Slots = state::XPlaneSlots;
  struct SlotCase {
    std::uint32_t offset;
    int size;
    std::int64_t (*slot)(const Slots&);
  };
  // clang-format off
  std::vector<SlotCase> cases = {
      {0x0280, 1, [](const Slots& s) -> std::int64_t { return s.NavLights; }},
      {0x0281, 1, [](const Slots& s) -> std::int64_t { return s.StrobeLights; }},
      {0x028C, 1, [](const Slots& s) -> std::int64_t { return s.LandingLights; }},
      {0x029C, 1, [](const Slots& s) -> std::int64_t { return s.PitotHeat; }},
      {0x02B8, 4, [](const Slots& s) -> std::int64_t { return s.TrueAirspeed; }},
      {0x02BC, 4, [](const Slots& s) -> std::int64_t { return s.IndicatedAirspeed; }},
      {0x02D4, 2, [](const Slots& s) -> std::int64_t { return s.Adf2Main; }},
      {0x02D6, 2, [](const Slots& s) -> std::int64_t { return s.Adf2Extension; }},
      {0x034C, 2, [](const Slots& s) -> std::int64_t { return s.Adf1Main; }},
      {0x034E, 2, [](const Slots& s) -> std::int64_t { return s.Com1; }},
      {0x0350, 2, [](const Slots& s) -> std::int64_t { return s.Nav1; }},
      {0x0352, 2, [](const Slots& s) -> std::int64_t { return s.Nav2; }},
      {0x0354, 2, [](const Slots& s) -> std::int64_t { return s.Transponder; }},
      {0x0356, 2, [](const Slots& s) -> std::int64_t { return s.Adf1Extension; }},
      {0x0378, 2, [](const Slots& s) -> std::int64_t { return s.VorDme; }},
      {0x0560, 4, [](const Slots& s) -> std::int64_t { return s.LatitudeLow; }},
      {0x0564, 4, [](const Slots& s) -> std::int64_t { return s.LatitudeHigh; }},
      {0x0568, 4, [](const Slots& s) -> std::int64_t { return s.LongitudeLow; }},
      {0x056C, 4, [](const Slots& s) -> std::int64_t { return s.LongitudeHigh; }},
      {0x0609, 1, [](const Slots& s) -> std::int64_t { return s.EngineType; }},
      {0x07BC, 4, [](const Slots& s) -> std::int64_t { return s.ApMaster; }},
      {0x07C0, 4, [](const Slots& s) -> std::int64_t { return s.ApWingLeveller; }},
      {0x07C4, 4, [](const Slots& s) -> std::int64_t { return s.ApNav1Hold; }},
      {0x07C8, 4, [](const Slots& s) -> std::int64_t { return s.ApHeadingHold; }},
      {0x07CC, 2, [](const Slots& s) -> std::int64_t { return s.ApHeading; }},
      {0x07D0, 4, [](const Slots& s) -> std::int64_t { return s.ApAltitudeHold; }},
      {0x07D4, 4, [](const Slots& s) -> std::int64_t { return s.ApAltitude; }},
      {0x07D8, 4, [](const Slots& s) -> std::int64_t { return s.ApAttitudeHold; }},
      {0x07DC, 4, [](const Slots& s) -> std::int64_t { return s.ApAirspeedHold; }},
      {0x07E2, 2, [](const Slots& s) -> std::int64_t { return s.ApAirspeed; }},
      {0x07E4, 4, [](const Slots& s) -> std::int64_t { return s.ApMachHold; }},
      {0x07E8, 4, [](const Slots& s) -> std::int64_t { return s.ApMach; }},
      {0x07F2, 2, [](const Slots& s) -> std::int64_t { return s.ApVerticalSpeed; }},
      {0x07FC, 4, [](const Slots& s) -> std::int64_t { return s.ApGlideslopeHold; }},
      {0x0800, 4, [](const Slots& s) -> std::int64_t { return s.ApLocalizerHold; }},
      {0x0804, 4, [](const Slots& s) -> std::int64_t { return s.ApBackCourseHold; }},
      {0x0808, 4, [](const Slots& s) -> std::int64_t { return s.ApYawDamper; }},
      {0x080C, 4, [](const Slots& s) -> std::int64_t { return s.ApTakeoffGoAround; }},
      {0x0810, 4, [](const Slots& s) -> std::int64_t { return s.ApAutothrottleArm; }},
      {0x0888, 1, [](const Slots& s) -> std::int64_t { return s.EngineSelector; }},
      {0x0892, 2, [](const Slots& s) -> std::int64_t { return s.StarterSwitch[0]; }},
      {0x092A, 2, [](const Slots& s) -> std::int64_t { return s.StarterSwitch[1]; }},
      {0x09C2, 2, [](const Slots& s) -> std::int64_t { return s.StarterSwitch[2]; }},
      {0x0A5A, 2, [](const Slots& s) -> std::int64_t { return s.StarterSwitch[3]; }},
      {0x0894, 2, [](const Slots& s) -> std::int64_t { return s.Combustion[0]; }},
      {0x092C, 2, [](const Slots& s) -> std::int64_t { return s.Combustion[1]; }},
      {0x09C4, 2, [](const Slots& s) -> std::int64_t { return s.Combustion[2]; }},
      {0x0A5C, 2, [](const Slots& s) -> std::int64_t { return s.Combustion[3]; }},
      {0x08B2, 2, [](const Slots& s) -> std::int64_t { return s.AntiIceSwitch[0]; }},
      {0x094A, 2, [](const Slots& s) -> std::int64_t { return s.AntiIceSwitch[1]; }},
      {0x09E2, 2, [](const Slots& s) -> std::int64_t { return s.AntiIceSwitch[2]; }},
      {0x0A7A, 2, [](const Slots& s) -> std::int64_t { return s.AntiIceSwitch[3]; }},
      {0x0AF8, 2, [](const Slots& s) -> std::int64_t { return s.TankSelector; }},
      {0x0BC4, 2, [](const Slots& s) -> std::int64_t { return s.LeftBrake; }},
      {0x0BC6, 2, [](const Slots& s) -> std::int64_t { return s.RightBrake; }},
      {0x0BC8, 2, [](const Slots& s) -> std::int64_t { return s.ParkingBrake; }},
      {0x0BCC, 4, [](const Slots& s) -> std::int64_t { return s.SpoilerArm; }},
      {0x0BD0, 4, [](const Slots& s) -> std::int64_t { return s.SpoilerLever; }},
      {0x0BDC, 4, [](const Slots& s) -> std::int64_t { return s.FlapLever; }},
      {0x0BE8, 4, [](const Slots& s) -> std::int64_t { return s.GearLever; }},
      {0x0C4E, 2, [](const Slots& s) -> std::int64_t { return s.Nav1Obs; }},
      {0x0C5E, 2, [](const Slots& s) -> std::int64_t { return s.Nav2Obs; }},
      {0x11C6, 2, [](const Slots& s) -> std::int64_t { return s.Mach; }},
  };
  // clang-format on
  Connect("xpuipc", "xplane-in-flight.sim");
  // Writes values 0x40 to 0x7E, one for each of the 63 cases. All are below 0x80, so even one-byte
  // offsets read back positive, and no two slots can share a value by accident.
  for (std::size_t i = 0; i < cases.size(); ++i) sim->set(cases[i].offset, cases[i].size, 0x40 + std::int64_t(i));
  PeekAllXPlane();

  const state::XPlaneSlots& slots = aircraft.XPlaneReadArrays;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].offset);
    EXPECT_EQ(cases[i].slot(slots), 0x40 + std::int64_t(i));
  }
}

TEST_F(BulkRead, FsuipcStateReadFillsTheModel) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  // The model read makes a single exchange, the same one PeekAll makes.
  ReadSimulatorState();

  ASSERT_EQ(recorder->blocks.size(), 1u);
  const state::AircraftState& a = aircraft;
  EXPECT_EQ(a.AircraftName, "b737");
  EXPECT_NEAR(a.Latitude, 47.5f, 1e-4f);
  EXPECT_NEAR(a.Longitude, 8.5f, 1e-4f);
  // FSUIPC altitude is metres times 3.28115; the X-Plane read below uses 3.28275.
  EXPECT_DOUBLE_EQ(a.AltitudeFeet, 10668.5 * 3.28115);
  EXPECT_FLOAT_EQ(a.TrueHeading, 90.0f);
  EXPECT_EQ(a.TrueAirspeed, 450);
  EXPECT_EQ(a.IndicatedAirspeed, 280.0f);
  EXPECT_EQ(a.EngineCount, 2);
  EXPECT_EQ(a.EngineRecords[2].Combustion, 1);
  EXPECT_EQ(a.FlapIncrement, 2048);
  EXPECT_EQ(a.RadioValues[1], 123.45f);
  EXPECT_EQ(a.RadioValues[0], 1234.5f);
  EXPECT_EQ(a.RadioValues[8], 121.55f);
  EXPECT_EQ(a.RadioValues[6], 270.0f);
  EXPECT_EQ(a.StateValues[4], 1.0f);
  EXPECT_EQ(a.AutopilotValues[9], 1.0f);
  EXPECT_NEAR(a.AutopilotValues[15], 90.0f, 1e-3f);
  EXPECT_EQ(a.AutopilotValues[14], 35000.0f);
  EXPECT_EQ(a.BatterySwitch, 1);
  EXPECT_EQ(a.GpsSwitch, 1);
}

TEST_F(BulkRead, OlderSimulatorReadUsesTheOlderOffsets) {
  // This scenario reports version 1, which selects the older decoding: COM2 reads 0 and no flap
  // increment is taken.
  Connect("fsuipc", "fs98.sim");
  ASSERT_EQ(aircraft.SimVersion, 1);
  ReadSimulatorState();

  const state::AircraftState& a = aircraft;
  EXPECT_EQ(a.AircraftName, "c182");
  EXPECT_DOUBLE_EQ(a.AltitudeFeet, -32.8115);
  EXPECT_EQ(a.Com1Frequency, 118.30f);
  EXPECT_EQ(a.Com2Frequency, 0.0f);
  EXPECT_EQ(a.FlapLever, -1);
  EXPECT_EQ(a.FlapIncrement, 0);
}

TEST_F(BulkRead, XPlaneStateReadFillsTheModelWithoutTheFsuipcRead) {
  Connect("xpuipc", "xplane-in-flight.sim");
  aircraft.EngineCount = 1;
  ReadSimulatorState();

  ASSERT_EQ(recorder->blocks.size(), 1u);
  for (const ReadRequest& request : recorder->blocks[0].reads) {
    // In X-Plane mode neither the aircraft path nor the flap increment is requested. That is why
    // MiscBytes stays empty and the name stays blank.
    EXPECT_NE(request.offset, 0x3C00u);
    EXPECT_NE(request.offset, 0x3BFAu);
  }
  EXPECT_TRUE(buffers.MiscBytes.empty());
  const state::AircraftState& a = aircraft;
  EXPECT_EQ(a.AircraftName, "");
  EXPECT_FLOAT_EQ(a.TrueHeading, -90.0f);
  // X-Plane latitude is the raw value over 111130.53125.
  EXPECT_FLOAT_EQ(a.Latitude, static_cast<float>(5278700.5 / 111130.53125));
  EXPECT_DOUBLE_EQ(a.AltitudeFeet, 1000 * 3.28275);
  EXPECT_EQ(a.Com1Frequency, 123.45f);
  EXPECT_EQ(a.RadioValues[4], 1345.2f);
  EXPECT_EQ(a.RadioValues[5], 1200.0f);
  EXPECT_NEAR(a.AutopilotValues[15], -90.0f, 1e-3f);
  EXPECT_EQ(a.AutopilotValues[18], -500.0f);
  EXPECT_EQ(a.StateValues[3], 4.0f);
  EXPECT_EQ(a.StateValues[1], 4096.0f);
  EXPECT_EQ(a.FlapIncrement, 0);
}

TEST_F(BulkRead, AFailedExchangeEndsTheProgramNamingFsuipcEvenOnXPlane) {
  Connect("xpuipc", "xplane-in-flight.sim");
  sim->fault("drop");

  EXPECT_THROW(PeekAllXPlane(), test::ProgramEnded);
  EXPECT_EQ(end.ends, 1);
  EXPECT_EQ(status.last(1), "FSUIPC Process errorIPC sendmessage failed all retries");
}

TEST_F(BulkRead, AReadOnAClosedLinkEndsTheProgram) {
  Connect("fsuipc", "fsuipc-in-flight.sim");
  // With the link closed, the call fails before any block is sent.
  link.CloseSimulator();

  EXPECT_THROW(ReadSimulatorState(), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process errorCall cannot execute, link not Open");
  EXPECT_TRUE(recorder->blocks.empty());
}

}  // namespace
}  // namespace veltrim
