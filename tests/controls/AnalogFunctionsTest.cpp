/*
 * Drives the analog function rows through ExpectCases. Each case gives a name, the letter 'A' and
 * a row number, the value applied, the journal entries expected, an expected error text, and
 * optional lambdas that prepare the AircraftState before and check it after. The tests pin the
 * writes each row makes and the place of engine selection among them. They also show that a row
 * that fails writes nothing, while some rows still keep or store values. Adf1DigitTest runs its
 * cases once with "." and once with "," as the decimal separator.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/NumericRules.h"
#include "controls/FunctionTableCases.h"

namespace veltrim {
namespace {

using namespace test;
using state::AircraftState;

// Expected error texts are "SetAnalogValues " followed by the RuntimeError description.
const char* const kOverflow = "SetAnalogValues Overflow";
const char* const kNoSuchCharacter = "SetAnalogValues Invalid procedure call or argument";

// The same word at 0x0890 for each of the four engines, as EveryEngine lays it out.
std::vector<JournalEntry> Mixtures(std::uint16_t word) { return EveryEngine(Word(0x0890, word), 4); }

// Mixture words scale percent to 16383: 99 % is 16219.17, so 16219, and 99.5 % is 16301.09, so
// 16301. The single-engine rows A35 and A38 send 100 as the full 16383 and 50 as 8191.5, rounded
// to 8192.
TEST(AnalogFunctionsTest, FlightControlsBrakesFlapsAndMixtures) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"A50 has no row", 'A', 50, 1, {}},
                          // The aileron word of a left deflection: 65536 - 100.
                          {"A13 -100", 'A', 13, -100, {Word(0x0BB6, 0xFF9C)}},
                          {"A13 100", 'A', 13, 100, {Word(0x0BB6, 100)}},
                          // Half of 16383 is 8191.5, which rounds to the even 8192 on each side.
                          {"A17 16383", 'A', 17, 16383, {Word(0x0BC4, 8192), Word(0x0BC6, 8192)}},
                          {"A22 -1 leaves the flaps",
                           'A',
                           22,
                           -1,
                           {},
                           {},
                           [](AircraftState& a) { a.StateValues[1] = 500; },
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[1], 500); }},
                          {"A22 0",
                           'A',
                           22,
                           0,
                           {Word(0x0BDC, 0)},
                           {},
                           [](AircraftState& a) { a.StateValues[1] = 500; },
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[1], 0); }},
                          // A full mixture goes out as 99 %; anything else as it is. No engine is selected.
                          {"A34 100", 'A', 34, 100, Mixtures(16219)},
                          {"A34 99.5", 'A', 34, 99.5f, Mixtures(16301)},
                          {"A38 is engine 4", 'A', 38, 50, {Word(0x0A58, 8192)}},
                          {"A35 is engine 1", 'A', 35, 100, {Word(0x0890, 16383)}},
                      });
}

// The magneto value is checked against the byte range before anything is written, so 256 fails
// with no write and no engine selection.
TEST(AnalogFunctionsTest, MagnetosSelectTheirEngineLast) {
  FunctionTables tables;
  ExpectCases(tables, {
                          // The engine's number itself, not its bit.
                          {"A27 engine 3",
                           'A',
                           27,
                           2,
                           {Byte(0x09C2, 2), EngineSelect(3)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[3], 2); }},
                          {"A32 engine 3", 'A', 32, 1, {Byte(0x09C2, 1), EngineSelect(3)}},
                          {"A29 every engine",
                           'A',
                           29,
                           1,
                           EveryEngine(Byte(0x0892, 1), 4) + EngineSelect(4),
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[3], 1); }},
                          // A magneto that fails selects nothing and keeps the switch as it was.
                          {"A27 256",
                           'A',
                           27,
                           256,
                           {},
                           kOverflow,
                           [](AircraftState& a) { a.StateValues[3] = 3; },
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[3], 3); }},
                      });
}

// A20 replaces the whole megahertz and keeps the fraction (118.25 becomes 121.25), while A21
// replaces the fraction (118.25 becomes 118.5). For A74, zero and negative values neither write
// nor change the stored 110. A76 stores 0 first, then its send fails.
TEST(AnalogFunctionsTest, FrequencyRowsStoreFirstAndKeepWhatTheyStored) {
  FunctionTables tables;
  auto com1 = [](float mhz) { return [mhz](AircraftState& a) { a.RadioValues[1] = mhz; }; };
  auto keptCom1 = [](float mhz) { return [mhz](const AircraftState& a) { EXPECT_FLOAT_EQ(a.RadioValues[1], mhz); }; };
  ExpectCases(
      tables,
      {
          {"A20 121 on 118.25", 'A', 20, 121, Frequency(0x034F, 0x21, 0x25), {}, com1(118.25f), keptCom1(121.25f)},
          {"A21 0.5 on 118.25", 'A', 21, 0.5f, Frequency(0x034F, 0x18, 0x50), {}, com1(118.25f), keptCom1(118.5f)},
          {"A100 0.25 on 118.7", 'A', 100, 0.25f, Frequency(0x034F, 0x19, 0x25), {}, com1(118.7f), keptCom1(119.25f)},
          {"A101 0.5 on 120.4",
           'A',
           101,
           0.5f,
           Frequency(0x3119, 0x20, 0x50),
           {},
           [](AircraftState& a) { a.RadioValues[8] = 120.4f; },
           [](const AircraftState& a) { EXPECT_FLOAT_EQ(a.RadioValues[8], 120.5f); }},
          // 5.25 MHz cannot be sent, but stays stored.
          {"A20 5 on 118.25", 'A', 20, 5, {}, kOverflow, com1(118.25f), keptCom1(5.25f)},
          {"A74 0",
           'A',
           74,
           0,
           {},
           {},
           [](AircraftState& a) { a.RadioValues[2] = 110; },
           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[2], 110); }},
          {"A74 -3",
           'A',
           74,
           -3,
           {},
           {},
           [](AircraftState& a) { a.RadioValues[2] = 110; },
           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[2], 110); }},
          {"A74 110.5",
           'A',
           74,
           110.5f,
           Frequency(0x0351, 0x10, 0x50),
           {},
           {},
           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[2], 110.5f); }},
          {"A76 110.5",
           'A',
           76,
           110.5f,
           Frequency(0x0353, 0x10, 0x50),
           {},
           {},
           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[3], 110.5f); }},
          {"A76 0 is sent and fails",
           'A',
           76,
           0,
           {},
           kOverflow,
           {},
           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[3], 0); }},
      });
}

// A value beyond the long field fails before the autopilot element is stored, so the earlier 3000
// stays.
TEST(AnalogFunctionsTest, AnElementAfterItsSetterIsStoredOnlyWhenTheSetterSucceeds) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"A6 10000",
                           'A',
                           6,
                           10000,
                           {Long(0x07D4, 199753722)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[14], 10000); }},
                          {"A6 beyond the field",
                           'A',
                           6,
                           1e6f,
                           {},
                           kOverflow,
                           [](AircraftState& a) { a.AutopilotValues[14] = 3000; },
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[14], 3000); }},
                      });
}

// A201 and A205 at 180 fail with Overflow and write nothing, while A201 at -90 fits and writes its
// long.
TEST(AnalogFunctionsTest, PositionValuesOutOfRangeWriteNothing) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"A201 180", 'A', 201, 180, {}, kOverflow},
                          {"A205 180", 'A', 205, 180, {}, kOverflow},
                          {"A201 -90", 'A', 201, -90, {Long(0x056C, -1073741824)}},
                      });
}

// The ADF1 frequency's regional text, one character replaced.
class Adf1DigitTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Sets the separator the ADF1 frequency text is built with, so each case runs once per
  // separator.
  void SetUp() override { tables_.start.DecimalSeparator = GetParam(); }

  FunctionTables tables_;
};

auto Adf1Is(float khz) {
  return [khz](AircraftState& a) { a.RadioValues[4] = khz; };
}
auto KeptAdf1(float khz) {
  return [khz](const AircraftState& a) { EXPECT_FLOAT_EQ(a.RadioValues[4], khz); };
}

// A4 sets the tenths digit and A3 the units: A3 9 on 350.5 gives 359.5. A1 sets the hundreds,
// raised to 2 when lower, so 0 or 1 on 350 both give 250.
TEST_P(Adf1DigitTest, EachFunctionSetsItsDigit) {
  ExpectCases(tables_, {
                           {"A4 5 on 350", 'A', 4, 5, Adf1(0x03, 0x50, 5, 0), {}, Adf1Is(350), KeptAdf1(350.5f)},
                           {"A4 7 on 350.5", 'A', 4, 7, Adf1(0x03, 0x50, 7, 0), {}, Adf1Is(350.5f), KeptAdf1(350.7f)},
                           // The first character of the value's text: 0.5 gives its 0.
                           {"A4 0.5 on 350.5", 'A', 4, 0.5f, Adf1(0x03, 0x50, 0, 0), {}, Adf1Is(350.5f), KeptAdf1(350)},
                           {"A3 9 on 350.5", 'A', 3, 9, Adf1(0x03, 0x59, 5, 0), {}, Adf1Is(350.5f), KeptAdf1(359.5f)},
                           {"A2 1 on 350", 'A', 2, 1, Adf1(0x03, 0x10, 0, 0), {}, Adf1Is(350), KeptAdf1(310)},
                           // The band starts at 200 kHz: hundreds below 2 become 2.
                           {"A1 0 on 350", 'A', 1, 0, Adf1(0x02, 0x50, 0, 0), {}, Adf1Is(350), KeptAdf1(250)},
                           {"A1 1 on 350", 'A', 1, 1, Adf1(0x02, 0x50, 0, 0), {}, Adf1Is(350), KeptAdf1(250)},
                           {"A1 7 on 350", 'A', 1, 7, Adf1(0x07, 0x50, 0, 0), {}, Adf1Is(350), KeptAdf1(750)},
                       });
}

// On 0 the frequency text has a single character, so A1 replaces it (giving 5), while A2 and A4
// find no character to replace and fail with Invalid procedure call. The stored frequency is
// unchanged after every failure.
TEST_P(Adf1DigitTest, ATextWithoutThatCharacterFailsAndWritesNothing) {
  ExpectCases(tables_,
              {
                  {"A1 5 on 0", 'A', 1, 5, Adf1(0x00, 0x05, 0, 0), {}, Adf1Is(0), KeptAdf1(5)},
                  {"A2 5 on 0", 'A', 2, 5, {}, kNoSuchCharacter, Adf1Is(0), KeptAdf1(0)},
                  {"A4 5 on 0", 'A', 4, 5, {}, kNoSuchCharacter, Adf1Is(0), KeptAdf1(0)},
                  {"A4 3 on 5", 'A', 4, 3, {}, kNoSuchCharacter, Adf1Is(5), KeptAdf1(5)},
                  {"A4 3 on 35.5", 'A', 4, 3, {}, kNoSuchCharacter, Adf1Is(35.5f), KeptAdf1(35.5f)},
                  // A minus sign in place of a digit is no number.
                  {"A2 -1 on 350", 'A', 2, -1, {}, "SetAnalogValues Type mismatch", Adf1Is(350), KeptAdf1(350)},
              });
}

TEST_P(Adf1DigitTest, FromAThousandKilohertzTheThousandsAreKept) {
  ExpectCases(tables_,
              {
                  {"A1 5 on 1234.5", 'A', 1, 5, Adf1(0x05, 0x34, 5, 1), {}, Adf1Is(1234.5f), KeptAdf1(1534.5f)},
                  {"A2 9 on 1234.5", 'A', 2, 9, Adf1(0x02, 0x94, 5, 1), {}, Adf1Is(1234.5f), KeptAdf1(1294.5f)},
                  {"A3 0 on 1234.5", 'A', 3, 0, Adf1(0x02, 0x30, 5, 1), {}, Adf1Is(1234.5f), KeptAdf1(1230.5f)},
                  {"A4 7 on 1234.5", 'A', 4, 7, Adf1(0x02, 0x34, 7, 1), {}, Adf1Is(1234.5f), KeptAdf1(1234.7f)},
                  {"A4 5 on 1000", 'A', 4, 5, Adf1(0x00, 0x00, 5, 1), {}, Adf1Is(1000), KeptAdf1(1000.5f)},
                  {"A1 2 on 1050", 'A', 1, 2, Adf1(0x02, 0x50, 0, 1), {}, Adf1Is(1050), KeptAdf1(1250)},
              });
}

// Names the two instances Point and Comma after their separator.
INSTANTIATE_TEST_SUITE_P(Separators, Adf1DigitTest, ::testing::Values(".", ","),
                         [](const ::testing::TestParamInfo<const char*>& separator) {
                           return std::string(separator.param) == "." ? "Point" : "Comma";
                         });

// Runs for sim versions 2 and 8. A97 1200 writes two bytes and sets RadioValues[5] without
// touching the stored NAV frequency in RadioValues[2]. -1 overflows and leaves RadioValues[5] at
// 0.
TEST(AnalogFunctionsTest, TheServersTransponderCodeIsOnlyATransponderCode) {
  FunctionTables tables;
  for (std::int16_t simVersion : {2, 8}) {
    ExpectCases(
        tables,
        {
            {"A97 1200",
             'A',
             97,
             1200,
             {Byte(0x0355, 0x12), Byte(0x0354, 0x00)},
             {},
             [simVersion](AircraftState& a) {
               a.SimVersion = simVersion;
               a.RadioValues[2] = 110.5f;
             },
             [](const AircraftState& a) {
               EXPECT_EQ(a.RadioValues[5], 1200);
               EXPECT_EQ(a.RadioValues[2], 110.5f);
             }},
            {"A97 -1", 'A', 97, -1, {}, kOverflow, {}, [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[5], 0); }},
        });
  }
}

}  // namespace
}  // namespace veltrim
