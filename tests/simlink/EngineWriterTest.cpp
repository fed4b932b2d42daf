#include <gtest/gtest.h>

#include <cstdint>

#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/WriterCases.h"

namespace veltrim {
namespace {

using simlink::EngineWriter;
using namespace test;

// Builds the expected words for engines 1 to engines: engine i+1 sits at engine1Offset + i × 0x98.
// For example, engine 3's throttle is at 0x088C + 0x130 = 0x09BC.
std::vector<JournalEntry> WordsOfEngines(std::uint32_t engine1Offset, std::uint16_t value, int engines) {
  std::vector<JournalEntry> writes;
  for (int i = 0; i < engines; ++i) writes.push_back(Word(engine1Offset + static_cast<std::uint32_t>(i) * 0x98, value));
  return writes;
}

TEST(EngineWriterTest, LeversOfOneEngineAndOfEveryEngine) {
  ConnectedStandIn sim;
  sim.objects.aircraft.EngineCount = 4;
  auto& w = sim.objects.engineWriter;
  // Percent scales by 163.83. Throttle -1 gives -163.83, rounded to -164, and 65535 - 164 = 65371
  // = 0xFF5B; -25 gives -4096 + 65535 = 0xEFFF. Propeller -100 gives -16383, stored as 0xC001, the
  // two's-complement word. Mixture 99 gives 16219.17, so 16219, and engine 4's mixture is at
  // 0x0890 + 3 × 0x98 = 0x0A58.
  ExpectWrites(sim, {
                        // 163.83 in double precision: 50 % is 8191.5000000000006, so 8192.
                        {"throttle 2", [&] { w.Throttle(2, 50); }, {Word(0x0924, 8192)}},
                        {"throttles 100", [&] { w.SetThrottles(100); }, WordsOfEngines(0x088C, 16383, 4)},
                        // Reverse: 65535 is added, not 65536.
                        {"throttles -1", [&] { w.SetThrottles(-1); }, WordsOfEngines(0x088C, 0xFF5B, 4)},
                        {"throttles -25", [&] { w.SetThrottles(-25); }, WordsOfEngines(0x088C, 0xEFFF, 4)},
                        {"propeller 3", [&] { w.PropAdvance(3, 100); }, {Word(0x09BE, 16383)}},
                        {"propellers -100", [&] { w.SetPropAdvanceAll(-100); }, WordsOfEngines(0x088E, 0xC001, 4)},
                        {"mixture 4", [&] { w.Mixture(4, 100); }, {Word(0x0A58, 16383)}},
                        {"mixtures 99", [&] { w.SetMixtureAll(99); }, WordsOfEngines(0x0890, 16219, 4)},
                        {"magneto 2", [&] { w.Magneto(2, 4); }, {Byte(0x092A, 4)}},
                        {"magnetos 3",
                         [&] { w.SetMagnetoAll(3); },
                         {Byte(0x0892, 3), Byte(0x092A, 3), Byte(0x09C2, 3), Byte(0x0A5A, 3)}},
                    });
}

TEST(EngineWriterTest, BadValuesAndEngineNumbersWriteNothing) {
  ConnectedStandIn sim;
  sim.objects.aircraft.EngineCount = 4;
  auto& w = sim.objects.engineWriter;
  // 256 and -1 do not fit a magneto byte, and 2e7 percent scales past 32 bits. Engine numbers are
  // checked against 1 to 4 and fail with SubscriptOutOfRange.
  ExpectFailures(sim, {
                          {"magneto 1 := 256", [&] { w.Magneto(1, 256); }},
                          {"every magneto := -1", [&] { w.SetMagnetoAll(-1); }},
                          {"every throttle beyond 32 bits", [&] { w.SetThrottles(2e7f); }},
                          // Engine numbers outside 1 to 4 would address unrelated offsets.
                          {"magneto of engine 0", [&] { w.Magneto(0, 1); }, num::ErrorCode::SubscriptOutOfRange},
                          {"throttle of engine 5", [&] { w.Throttle(5, 1); }, num::ErrorCode::SubscriptOutOfRange},
                      });
}

TEST(EngineWriterTest, WithoutEnginesTheAllEngineMembersDoNothing) {
  ConnectedStandIn sim;
  // With zero engines, the all-engine setters have no engine to write.
  sim.objects.aircraft.EngineCount = 0;
  auto& w = sim.objects.engineWriter;
  // Not even a value that would not fit is looked at.
  ExpectWrites(sim, {
                        {"throttles", [&] { w.SetThrottles(1e9f); }, {}},
                        {"propellers", [&] { w.SetPropAdvanceAll(50); }, {}},
                        {"mixtures", [&] { w.SetMixtureAll(50); }, {}},
                        {"magnetos", [&] { w.SetMagnetoAll(256); }, {}},
                    });

  // The batch throttle command also writes nothing without engines, while the altitude in the same
  // batch still goes through. The empty status shows that no error was reported.
  ASSERT_TRUE(sim.objects.controlsWriter.BatchWrite(1049, 50).ok());
  ASSERT_TRUE(sim.objects.controlsWriter.BatchWrite(1202, 1000).ok());
  ASSERT_TRUE(sim.objects.link.BatchProcess().ok());
  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{Long(0x0574, 305)}));
  EXPECT_TRUE(sim.status.entries.empty());
}

TEST(EngineWriterTest, AnEngineCountAboveFourWritesTheFourEngineBlocksOnly) {
  ConnectedStandIn sim;
  // Six engines still get only the four engine blocks.
  sim.objects.aircraft.EngineCount = 6;
  auto& w = sim.objects.engineWriter;
  // A fifth block would start at 0x0AEC, the engine count itself.
  ExpectWrites(sim, {{"throttles", [&] { w.SetThrottles(100); }, WordsOfEngines(0x088C, 16383, 4)}});
}

}  // namespace
}  // namespace veltrim
