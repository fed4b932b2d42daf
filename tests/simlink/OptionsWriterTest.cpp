#include <gtest/gtest.h>

#include "simlink/ModuleLink.h"
#include "simlink/OptionsWriter.h"
#include "simlink/WriterCases.h"

namespace veltrim {
namespace {

using simlink::OptionsWriter;
using namespace test;

TEST(OptionsWriterTest, EachSwitchWritesItsByte) {
  ConnectedStandIn sim;
  auto& w = sim.objects.optionsWriter;
  // 1013.25 × 16 is exactly 16212, while 1013.2 × 16 is 16211.2 and rounds to 16211.
  ExpectWrites(sim, {
                        {"pause", [&] { w.FSPaused(1); }, {Byte(0x0264, 1)}},
                        {"nav lights", [&] { w.NavLights(1); }, {Byte(0x0280, 1)}},
                        {"strobes", [&] { w.FSStrobeLights(1); }, {Byte(0x0281, 1)}},
                        {"landing lights", [&] { w.FSLandingLights(1); }, {Byte(0x028C, 1)}},
                        {"pitot heat", [&] { w.FSPitotHeat(1); }, {Byte(0x029C, 1)}},
                        {"gps", [&] { w.FSGpsSwitch(255); }, {Byte(0x132C, 255)}},
                        {"slew", [&] { w.FSSlew(1); }, {Byte(0x05DC, 1)}},
                        {"flight director", [&] { w.FDirActive(1); }, {Byte(0x2EE0, 1)}},
                        {"avionics", [&] { w.Avionics(1); }, {Byte(0x2E80, 1)}},
                        {"autofeather", [&] { w.Autofeather(1); }, {Byte(0x2E88, 1)}},
                        // Sixteenths of a hectopascal, rounded.
                        {"altimeter 1013.25", [&] { w.AltSet(1013.25f); }, {Word(0x0330, 16212)}},
                        {"altimeter 1013.2", [&] { w.AltSet(1013.2f); }, {Word(0x0330, 16211)}},
                        {"altimeter 2100, the low word", [&] { w.AltSet(2100); }, {Word(0x0330, 33600)}},
                    });
  // Switch values must fit one byte, so 256 and -1 overflow. 1e9 in sixteenths is far beyond 32
  // bits, while 2100 × 16 = 33600 still fits the written word.
  ExpectFailures(sim, {
                          {"pause 256", [&] { w.FSPaused(256); }},
                          {"nav lights -1", [&] { w.NavLights(-1); }},
                          {"altimeter beyond 32 bits", [&] { w.AltSet(1e9f); }},
                      });
}

// The battery switch is written where its state is read from, never at offset 0;
// the offsets file may move it.
TEST(OptionsWriterTest, BatteryWritesAtTheLinksBatteryOffset) {
  ConnectedStandIn sim;
  auto& w = sim.objects.optionsWriter;
  ExpectWrites(sim, {
                        {"default", [&] { w.Battery(1); }, {Byte(0x281C, 1)}},
                        {"moved",
                         [&] {
                           // Moving the offset after the writer was built shows that the writer
                           // reads it from the link at the time of the write.
                           sim.objects.link.Offset_MainBattery(0x3102);
                           w.Battery(0);
                         },
                         {Byte(0x3102, 0)}},
                    });
}

}  // namespace
}  // namespace veltrim
