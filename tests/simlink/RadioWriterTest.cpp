/*
 * Checks how the radio writer encodes frequencies, ADF frequencies, transponder codes, the DME
 * selector and courses into the byte writes the simulator expects, one exchange per byte.
 * Out-of-range input must fail with nothing written. Frequencies become two BCD bytes with the 100
 * MHz digit dropped, and ADF frequencies become four bytes. Rounding at any digit carries into the
 * digits above it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "simlink/RadioWriter.h"
#include "simlink/WriterCases.h"

namespace veltrim {
namespace {

using simlink::RadioWriter;
using namespace test;

// A two-byte BCD frequency as written: the high byte at the first offset goes out before the low
// byte at the second.
std::vector<JournalEntry> Pair(std::uint32_t first, std::uint32_t second, std::uint8_t high, std::uint8_t low) {
  return {Byte(first, high), Byte(second, low)};
}

// An ADF1 frequency's four writes in their order: hundreds, the tens-and-units pair, tenths, then
// thousands.
std::vector<JournalEntry> Adf1(std::uint8_t hundreds, std::uint8_t tensUnits, std::uint8_t tenths,
                               std::uint8_t thousands) {
  return {Byte(0x034D, hundreds), Byte(0x034C, tensUnits), Byte(0x0356, tenths), Byte(0x0357, thousands)};
}

TEST(RadioWriterTest, FrequenciesAreBcdPairsHighByteFirst) {
  ConnectedStandIn sim;
  auto& w = sim.objects.radioWriter;
  // The whole MHz minus 100 fills the high byte, tens in the high nibble and units in the low. So
  // 118 gives 0x18, and 259 gives 159, that is 15 and 9, or 0xF9; the hundredths fill the low
  // byte.
  ExpectWrites(sim, {
                        // The single-precision 118.1 lies just below it; the rounded fraction gives 10.
                        {"com1 118.10", [&] { w.Comm1Freq(118.10f); }, Pair(0x034F, 0x034E, 0x18, 0x10)},
                        // ... and 136.975 just above, so the fraction rounds up.
                        {"com1 136.975", [&] { w.Comm1Freq(136.975f); }, Pair(0x034F, 0x034E, 0x36, 0x98)},
                        {"com1 standby", [&] { w.Comm1SBFreq(121.5f); }, Pair(0x311B, 0x311A, 0x21, 0x50)},
                        {"com2", [&] { w.Comm2Freq(122.8f); }, Pair(0x3119, 0x3118, 0x22, 0x80)},
                        {"com2 standby", [&] { w.Comm2SBFreq(119); }, Pair(0x311D, 0x311C, 0x19, 0x00)},
                        {"nav1", [&] { w.Nav1Freq(113.9f); }, Pair(0x0351, 0x0350, 0x13, 0x90)},
                        {"nav1 standby 110.50", [&] { w.Nav1SBFreq(110.50f); }, Pair(0x311F, 0x311E, 0x10, 0x50)},
                        {"nav2", [&] { w.Nav2Freq(108); }, Pair(0x0353, 0x0352, 0x08, 0x00)},
                        {"nav2 standby", [&] { w.Nav2SBFreq(117.95f); }, Pair(0x3121, 0x3120, 0x17, 0x95)},
                        {"lowest, 100", [&] { w.Comm1Freq(100); }, Pair(0x034F, 0x034E, 0x00, 0x00)},
                        {"highest, 259.99", [&] { w.Comm1Freq(259.99f); }, Pair(0x034F, 0x034E, 0xF9, 0x99)},
                        // A fraction that rounds to a whole MHz is carried: 118.996 is 119.00, not 118 and 0xA0.
                        {"carried fraction", [&] { w.Comm1Freq(118.996f); }, Pair(0x034F, 0x034E, 0x19, 0x00)},
                    });
  // Valid input runs from 100 up to below 260. 99.996 would round to 100.00 but is refused because
  // it starts below the range.
  ExpectFailures(sim, {
                          {"below 100", [&] { w.Comm1Freq(99.99f); }},
                          // Rounding up never carries a value below the range into it.
                          {"below 100, rounding to 100.00", [&] { w.Comm1Freq(99.996f); }},
                          {"260", [&] { w.Nav1Freq(260); }},
                      });
}

TEST(RadioWriterTest, AdfFrequencies) {
  ConnectedStandIn sim;
  auto& w = sim.objects.radioWriter;
  // 1234.5 splits into thousands 1, hundreds 0x02, tens and units 0x34, and tenths 5. 999.95
  // carries all the way into the thousands and leaves the lower three bytes zero.
  ExpectWrites(sim, {
                        {"1234.5", [&] { w.AdfFreq(1234.5f); }, Adf1(0x02, 0x34, 5, 1)},
                        {"350", [&] { w.AdfFreq(350); }, Adf1(0x03, 0x50, 0, 0)},
                        {"adf2 350",
                         [&] { w.Adf2Freq(350); },
                         {Byte(0x02D5, 0x03), Byte(0x02D4, 0x50), Byte(0x02D6, 0), Byte(0x02D7, 0)}},
                        // Tenths that round to a whole kHz are carried.
                        {"carried tenths", [&] { w.AdfFreq(350.96f); }, Adf1(0x03, 0x51, 0, 0)},
                        {"carried into the thousands", [&] { w.AdfFreq(999.95f); }, Adf1(0x00, 0x00, 0, 1)},
                    });
  // Every byte is encoded before the first goes out: a negative frequency would
  // otherwise fail only at its fourth byte, with three written.
  ExpectFailures(sim, {
                          {"negative", [&] { w.AdfFreq(-0.5f); }},
                          {"negative, tenths rounding to 0", [&] { w.AdfFreq(-0.04f); }},
                      });
}

TEST(RadioWriterTest, TransponderSwapDmeAndCourses) {
  ConnectedStandIn sim;
  auto& w = sim.objects.radioWriter;
  // 1299.6 rounds to 1300, so the carry reaches the high pair, 0x13 0x00. The -90 course goes out
  // in two's complement, 65536 - 90 = 0xFFA6.
  ExpectWrites(sim, {
                        {"squawk 7000", [&] { w.XpndrCode(7000); }, Pair(0x0355, 0x0354, 0x70, 0x00)},
                        {"squawk 1234", [&] { w.XpndrCode(1234); }, Pair(0x0355, 0x0354, 0x12, 0x34)},
                        {"carried squawk", [&] { w.XpndrCode(1299.6f); }, Pair(0x0355, 0x0354, 0x13, 0x00)},
                        {"swap", [&] { w.SwapFSRadio(8); }, {Byte(0x3123, 8)}},
                        // The simulator counts DME selectors from 1.
                        {"dme 0", [&] { w.Vor_Dme(0); }, {Byte(0x0378, 1)}},
                        {"dme 1", [&] { w.Vor_Dme(1); }, {Byte(0x0378, 2)}},
                        {"obs 1", [&] { w.Vor_1_obs(270); }, {Word(0x0C4E, 270)}},
                        {"obs 2", [&] { w.Vor_2_obs(-90); }, {Word(0x0C5E, 0xFFA6)}},
                    });
  // -0.4 rounds to a 0000 code but is refused for its sign. DME selector 255 would become 256 once
  // it is counted from 1, which does not fit its byte. Course 40000 is refused even though -90 is
  // accepted.
  ExpectFailures(sim, {
                          {"negative squawk", [&] { w.XpndrCode(-1); }},
                          {"negative squawk, low pair rounding to 0000", [&] { w.XpndrCode(-0.4f); }},
                          {"dme 255", [&] { w.Vor_Dme(255); }},
                          {"obs beyond 16 bits", [&] { w.Vor_2_obs(40000); }},
                      });
}

}  // namespace
}  // namespace veltrim
