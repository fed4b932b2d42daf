#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "simlink/ControlsWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/WriterCases.h"

namespace veltrim {
namespace {

using simlink::ControlsWriter;
using namespace test;

// Expected encoding of longitude -180 and heading 180: ±180 × 2^32/360 = ±2^31, and both end at
// the lowest signed 32-bit value.
constexpr std::int32_t kMinLong = std::numeric_limits<std::int32_t>::min();
// The largest float below 180, the highest longitude whose encoding still fits: it gives
// 2147483466 rather than 2^31.
const float kJustBelow180 = std::nextafter(180.0f, 0.0f);

TEST(ControlsWriterTest, EachAssignmentWritesItsEncodingAtOnce) {
  ConnectedStandIn sim;
  auto& w = sim.objects.controlsWriter;
  // Angles scale by 2^32/360 and wrap into signed 32 bits. Heading 90 gives 2^30, and 270 gives 3
  // × 2^30, which wraps to -2^30. Bank 45 gives 2^29, and pitch -90 gives -2^30. Latitude scales
  // by 10001750/90, so 45 gives 5000875. Speed 10 gives 10 × 128 = 1280. Brakes and flaps round
  // ties to even: 7500.5 gives 7500 and 2.5 gives 2. Tank selector and crossfeed write the same
  // byte at 0x0AF8, and trim position writes nothing.
  ExpectWrites(sim, {
                        // Surfaces keep the low word of the 32-bit result: 65536 apart is the same word.
                        {"elevator -16383", [&] { w.ElevatorPosition(-16383); }, {Word(0x0BB2, 0xC001)}},
                        {"elevator 49153", [&] { w.ElevatorPosition(49153); }, {Word(0x0BB2, 0xC001)}},
                        {"aileron 16383", [&] { w.AileronPosition(16383); }, {Word(0x0BB6, 0x3FFF)}},
                        {"rudder -1", [&] { w.RudderPosition(-1); }, {Word(0x0BBA, 0xFFFF)}},
                        {"trim position", [&] { w.TrimPosition(1234); }, {}},
                        {"aileron trim", [&] { w.AileronTrim(-0.25f); }, {Real(0x2EB0, -0.25)}},
                        {"rudder trim", [&] { w.RudderTrim(0.1f); }, {Real(0x2EC0, static_cast<double>(0.1f))}},
                        {"left brake", [&] { w.ApplyLeftBrake(15000); }, {Word(0x0BC4, 15000)}},
                        {"right brake", [&] { w.ApplyRightBrake(7500.5f); }, {Word(0x0BC6, 7500)}},  // ties to even
                        {"both brakes", [&] { w.ApplyBrakes(8000); }, {Word(0x0BC4, 8000), Word(0x0BC6, 8000)}},
                        {"parking brake", [&] { w.ApplyParkingBrake(32767); }, {Word(0x0BC8, 32767)}},
                        {"arm spoiler", [&] { w.ArmSpoiler(1); }, {Byte(0x0BCC, 1)}},
                        {"spoiler", [&] { w.SpoilerPosition(16383); }, {Word(0x0BD0, 16383)}},
                        {"flaps", [&] { w.FlapPosition(2.5f); }, {Word(0x0BDC, 2)}},
                        {"gear", [&] { w.GearPosition(16383); }, {Word(0x0BE8, 16383)}},
                        {"tank selector", [&] { w.TankSelector(3); }, {Byte(0x0AF8, 3)}},
                        {"crossfeed", [&] { w.Crossfeed(3); }, {Byte(0x0AF8, 3)}},
                        {"prop sync", [&] { w.PropSync(1); }, {Word(0x2EC8, 1)}},
                        {"latitude", [&] { w.acLat(45); }, {Long(0x0564, 5000875)}},
                        // Double-precision arithmetic: in single precision these round the other way.
                        {"latitude -89.6", [&] { w.acLat(-89.6f); }, {Long(0x0564, -9957298)}},
                        {"altitude 28190", [&] { w.acAlt(28190); }, {Long(0x0574, 8591)}},
                        {"longitude -180", [&] { w.acLon(-180); }, {Long(0x056C, kMinLong)}},
                        {"longitude just below 180", [&] { w.acLon(kJustBelow180); }, {Long(0x056C, 2147483466)}},
                        {"altitude", [&] { w.acAlt(1000); }, {Long(0x0574, 305)}},
                        {"heading 0", [&] { w.acHdg(0); }, {Long(0x0580, 0)}},
                        {"heading 90", [&] { w.acHdg(90); }, {Long(0x0580, 1073741824)}},
                        {"heading 180", [&] { w.acHdg(180); }, {Long(0x0580, kMinLong)}},
                        {"heading 270", [&] { w.acHdg(270); }, {Long(0x0580, -1073741824)}},
                        {"heading 359.9", [&] { w.acHdg(359.9f); }, {Long(0x0580, -1193119)}},
                        {"speed", [&] { w.acXSpd(10); }, {Long(0x0558, 1280)}},
                        {"ground", [&] { w.acXGnd(7); }, {Long(0x055C, 7)}},
                        {"pitch", [&] { w.acPch(-90); }, {Long(0x0578, -1073741824)}},
                        {"bank", [&] { w.acBnk(45); }, {Long(0x057C, 536870912)}},
                        {"slew", [&] { w.acSlew(1); }, {Long(0x05DC, 1)}},
                    });
}

TEST(ControlsWriterTest, ValuesBeyondTheirFieldFailBeforeAnythingIsWritten) {
  ConnectedStandIn sim;
  auto& w = sim.objects.controlsWriter;
  // Longitude, pitch and bank reject 180 because 2^31 exceeds the signed long, and they reject
  // anything below -180. The signed 16-bit fields take -32768 to 32767, and the byte fields take 0
  // to 255. Elevator 3e9 fails because its result exceeds 32 bits before any low word is taken.
  ExpectFailures(sim, {
                          {"longitude 180", [&] { w.acLon(180); }},
                          {"longitude below -180", [&] { w.acLon(-180.01f); }},
                          {"pitch 180", [&] { w.acPch(180); }},
                          {"bank below -180", [&] { w.acBnk(-180.5f); }},
                          {"both brakes 32768", [&] { w.ApplyBrakes(32768); }},
                          // Signed 16-bit fields, unlike the surfaces' low words.
                          {"parking brake 32768", [&] { w.ApplyParkingBrake(32768); }},
                          {"spoiler 32768", [&] { w.SpoilerPosition(32768); }},
                          {"flaps -32769", [&] { w.FlapPosition(-32769); }},
                          {"gear 32768", [&] { w.GearPosition(32768); }},
                          {"prop sync 32768", [&] { w.PropSync(32768); }},
                          {"arm spoiler 256", [&] { w.ArmSpoiler(256); }},
                          {"tank selector -1", [&] { w.TankSelector(-1); }},
                          {"elevator beyond 32 bits", [&] { w.ElevatorPosition(3e9f); }},
                      });
}

TEST(ControlsWriterTest, BatchWriteQueuesUntilTheBatchIsSent) {
  ConnectedStandIn sim;
  // With two engines, throttle command 1049 writes the throttle words of engines 1 and 2 only,
  // 0x98 apart.
  sim.objects.aircraft.EngineCount = 2;
  auto& w = sim.objects.controlsWriter;
  // Id 1049 sets every throttle. Ids 1200 to 1207 set latitude, longitude, altitude, heading,
  // pitch, bank, speed and ground, and the journal below shows their offsets in that order.
  const std::vector<std::pair<std::int16_t, float>> commands = {
      {1049, 50}, {1200, 45}, {1201, -180}, {1202, 1000}, {1203, 270}, {1204, -90}, {1205, 45}, {1206, 10}, {1207, 7}};
  for (const auto& [id, value] : commands) ASSERT_TRUE(w.BatchWrite(id, value).ok()) << id;
  // Ids the writer does not handle are accepted and queue nothing.
  for (std::int16_t unknown : {1000, 1048, 1050, 1199, 1208, 1300}) ASSERT_TRUE(w.BatchWrite(unknown, 1).ok());
  EXPECT_TRUE(sim.journal().empty());
  EXPECT_EQ(sim.exchanges(), 0);

  // BatchProcess sends every queued write in one exchange, in the order they were queued.
  const simlink::LinkResult result = sim.objects.link.BatchProcess();
  EXPECT_EQ(result.code, simlink::IPC_OK);
  EXPECT_EQ(sim.exchanges(), 1);
  // 50 % is 8191.5000000000006 in double precision: 8192.
  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{Word(0x088C, 8192), Word(0x0924, 8192), Long(0x0564, 5000875),
                                                      Long(0x056C, kMinLong), Long(0x0574, 305),
                                                      Long(0x0580, -1073741824), Long(0x0578, -1073741824),
                                                      Long(0x057C, 536870912), Long(0x0558, 1280), Long(0x055C, 7)}));
}

TEST(ControlsWriterTest, BatchWriteOutOfRangeQueuesNothing) {
  ConnectedStandIn sim;
  auto& w = sim.objects.controlsWriter;
  // At 180, longitude, pitch and bank overflow the signed long, and BatchWrite throws
  // num::RuntimeError for each.
  for (std::int16_t id : {1201, 1204, 1205}) {
    EXPECT_THROW(static_cast<void>(w.BatchWrite(id, 180)), num::RuntimeError) << id;
  }
  // A valid command queued after the throws shows that the failed ones left nothing behind: only
  // altitude 1000, encoded as 305, is journaled.
  ASSERT_TRUE(w.BatchWrite(1202, 1000).ok());
  ASSERT_TRUE(sim.objects.link.BatchProcess().ok());
  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{Long(0x0574, 305)}));
}

}  // namespace
}  // namespace veltrim
