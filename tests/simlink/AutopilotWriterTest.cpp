#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "simlink/AutopilotWriter.h"
#include "simlink/WriterCases.h"
#include "support/fixtures/TestPlatform.h"

namespace veltrim {
namespace {

using simlink::AutopilotWriter;
using namespace test;

class AutopilotWriterTest : public ::testing::Test {
 protected:
  ConnectedStandIn sim;
};

TEST_F(AutopilotWriterTest, HoldsAndTargets) {
  // StartFresh(false) resets the writer with the panel-button switch off; the holds and targets
  // below are still written with the switch off.
  sim.objects.autopilotWriter.StartFresh(false);
  auto& w = sim.objects.autopilotWriter;
  // Heading scales by 65536/360 and keeps the low word. 90 gives 16384, 359.5 gives 65444.9
  // rounded to 65445, and 360 gives 65536, which wraps to 0. Descents add 65535: -500 + 65535 =
  // 65035 = 0xFE0B, one below the two's-complement word, and -1 gives 65534. Airspeed 40000 fits
  // the unsigned word unchanged.
  ExpectWrites(sim, {
                        {"master", [&] { w.apMaster(1); }, {Byte(0x07BC, 1)}},
                        {"wing leveller", [&] { w.apWingLeveller(1); }, {Byte(0x07C0, 1)}},
                        {"nav1 hold", [&] { w.apNav1Hold(1); }, {Byte(0x07C4, 1)}},
                        {"heading hold", [&] { w.apHeadingHold(1); }, {Byte(0x07C8, 1)}},
                        {"heading 90", [&] { w.apHeading(90); }, {Word(0x07CC, 16384)}},
                        {"heading 359.5", [&] { w.apHeading(359.5f); }, {Word(0x07CC, 65445)}},
                        {"heading 360", [&] { w.apHeading(360); }, {Word(0x07CC, 0)}},
                        // Double precision: 48751.4999999999, where single precision gives 48751.5 and 48752.
                        {"heading 267.8", [&] { w.apHeading(267.8f); }, {Word(0x07CC, 48751)}},
                        {"altitude hold", [&] { w.apAltitudeHold(1); }, {Byte(0x07D0, 1)}},
                        {"altitude 10000", [&] { w.apAltitude(10000); }, {Long(0x07D4, 199753722)}},
                        {"altitude 55", [&] { w.apAltitude(55); }, {Long(0x07D4, 1098645)}},
                        {"attitude hold", [&] { w.apAttitudeHold(1); }, {Byte(0x07D8, 1)}},
                        {"airspeed hold", [&] { w.apAirspeedHold(1); }, {Byte(0x07DC, 1)}},
                        {"airspeed 250", [&] { w.apAirSpeed(250); }, {Word(0x07E2, 250)}},
                        {"airspeed 40000, the low word", [&] { w.apAirSpeed(40000); }, {Word(0x07E2, 40000)}},
                        {"mach hold", [&] { w.apMachNumberHold(1); }, {Byte(0x07E4, 1)}},
                        {"mach 0.78", [&] { w.ApMachNumber(0.78f); }, {Word(0x07E8, 51090)}},
                        {"climb 1500", [&] { w.apVertSpeed(1500); }, {Word(0x07F2, 1500)}},
                        // Descents: 65535 is added, not 65536.
                        {"descent -500", [&] { w.apVertSpeed(-500); }, {Word(0x07F2, 0xFE0B)}},
                        {"descent -1", [&] { w.apVertSpeed(-1); }, {Word(0x07F2, 65534)}},
                        {"glideslope hold", [&] { w.apGlideslopeHold(1); }, {Byte(0x07FC, 1)}},
                        {"localizer hold", [&] { w.apLocalizerHold(1); }, {Byte(0x0800, 1)}},
                        {"back course hold", [&] { w.apBackCourseHold(1); }, {Byte(0x0804, 1)}},
                        {"yaw damper", [&] { w.apYawDamper(1); }, {Byte(0x0808, 1)}},
                        {"toga", [&] { w.apToGa(1); }, {Byte(0x080C, 1)}},
                        {"autothrottle", [&] { w.apAutoThrottle(1); }, {Byte(0x0810, 1)}},
                    });
  // 256 does not fit the master's byte, and the encoding of altitude 200000 does not fit its
  // 32-bit long, so each call must fail.
  ExpectFailures(sim, {
                          {"master 256", [&] { w.apMaster(256); }},
                          {"altitude beyond 32 bits", [&] { w.apAltitude(200000); }},
                      });
}

TEST_F(AutopilotWriterTest, PanelButtonOffsetsTakeTheirIndexes) {
  using Setter = void (AutopilotWriter::*)(std::int32_t);
  // The setters are in panel order, so the one at position i configures button i+1. Counting them
  // gives 22, which the assertion below ties to kPanelButtons.
  const std::vector<Setter> setters = {
      &AutopilotWriter::Offset_LVLCH,   &AutopilotWriter::Offset_LNAV,    &AutopilotWriter::Offset_VNAV,
      &AutopilotWriter::Offset_CMDL,    &AutopilotWriter::Offset_CMDR,    &AutopilotWriter::Offset_CWSL,
      &AutopilotWriter::Offset_CWSR,    &AutopilotWriter::Offset_CO,      &AutopilotWriter::Offset_AT,
      &AutopilotWriter::Offset_TOGA,    &AutopilotWriter::Offset_AP,      &AutopilotWriter::Offset_INTV,
      &AutopilotWriter::Offset_EXEC,    &AutopilotWriter::Offset_HOLDIAS, &AutopilotWriter::Offset_HOLDMACH,
      &AutopilotWriter::Offset_HOLDALT, &AutopilotWriter::Offset_HOLDHDG, &AutopilotWriter::Offset_HOLDNAV1,
      &AutopilotWriter::Offset_HOLDLOC, &AutopilotWriter::Offset_HOLDGS,  &AutopilotWriter::Offset_HOLDVS,
      &AutopilotWriter::Offset_HOLDN1};
  // StartFresh(true) turns the switch on and clears the offsets, as the next test shows, so the
  // setters must come after it.
  sim.objects.autopilotWriter.StartFresh(true);
  auto& w = sim.objects.autopilotWriter;
  ASSERT_EQ(setters.size(), static_cast<std::size_t>(AutopilotWriter::kPanelButtons));
  // Button i+1 gets offset 0x5601+i: LVLCH at index 0 gets 0x5601, and EXEC at index 12 gets
  // 0x560D.
  for (std::size_t i = 0; i < setters.size(); ++i) (w.*setters[i])(0x5601 + static_cast<std::int32_t>(i));

  std::vector<JournalEntry> expected;
  // Button ii is expected to write the byte ii at 0x5600+ii, in ascending button order.
  for (int ii = 1; ii <= AutopilotWriter::kPanelButtons; ++ii) {
    expected.push_back(Byte(static_cast<std::uint32_t>(0x5600 + ii), static_cast<std::uint8_t>(ii)));
  }
  ExpectWrites(sim, {{"every button",
                      [&] {
                        // Buttons count from 1; passing the index as the value makes each written
                        // byte name its own button.
                        for (std::int16_t ii = 1; ii <= AutopilotWriter::kPanelButtons; ++ii) w.apMcpModes(ii, ii);
                      },
                      expected}});
}

TEST_F(AutopilotWriterTest, PanelButtonsFollowTheSwitchTheWriterWasCreatedWith) {
  sim.objects.autopilotWriter.StartFresh(false);
  // EXEC is button 13 in panel order, so apMcpModes(13, ...) addresses this offset.
  sim.objects.autopilotWriter.Offset_EXEC(0x5640);
  // With the switch off, the configured offset is ignored and nothing is written.
  ExpectWrites(sim, {{"switch off", [&] { sim.objects.autopilotWriter.apMcpModes(13, 1); }, {}}});

  sim.objects.autopilotWriter.StartFresh(true);
  auto& w = sim.objects.autopilotWriter;
  // The EXEC offset set before this restart does not survive StartFresh(true).
  EXPECT_EQ(w.PanelButtonOffset(13), 0);  // a new writer starts without offsets
  w.Offset_EXEC(0x5640);
  // Indexes 0 and 23 fall outside 1..22; they write nothing and do not fail.
  ExpectWrites(sim, {
                        {"switch on", [&] { w.apMcpModes(13, 1); }, {Byte(0x5640, 1)}},
                        {"index 0", [&] { w.apMcpModes(0, 1); }, {}},
                        {"index 23", [&] { w.apMcpModes(23, 1); }, {}},
                        // A button the offsets file never named has offset 0, which is no button.
                        {"unconfigured button", [&] { w.apMcpModes(1, 1); }, {}},
                    });
  // 256 does not fit the button's byte, so the call fails even for a configured button.
  ExpectFailures(sim, {{"value 256", [&] { w.apMcpModes(13, 256); }}});
}

TEST_F(AutopilotWriterTest, AUseBeforeTheStartUpFindsTheButtonsSwitchedOff) {
  test::TestPlatform platform;
  // The link is built over the real platform without connecting, with a null fourth argument. The
  // writer is never started, and Do_Write_Offsets must read 0.
  simlink::ModuleLink link(platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr);
  EXPECT_EQ(AutopilotWriter(link).Do_Write_Offsets(), 0);
}

}  // namespace
}  // namespace veltrim
