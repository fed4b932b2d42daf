/*
 * Runs single codes from the 'P' button table against a prepared aircraft state. For each case it
 * checks the simulator writes in order, any reported error text, and the values the program keeps
 * afterwards. A case gives a name, the table letter, the code, the button value, the expected
 * journal, an optional report text, an optional setup applied beforehand and an optional check of
 * the state afterwards. ExpectRunsInTurn presses one code with several values from a single setup,
 * so its expected journal is every press's writes joined in order. TablesWithKeys adds a recording
 * key sender for the codes that send keystrokes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/KeptValueCases.h"

namespace veltrim {
namespace {

using namespace test;
using state::AircraftState;

// Report expected when a stepped result cannot be written, as in the flap, COM2 and
// magneto-below-off rows. Every row that expects it also expects an empty journal.
const char* const kOverflow = "SetButtonValues Overflow";

// The kept magneto or starter position lives in state slot 3, as the engine-start check on
// StateValues[3] shows.
constexpr controls::Element kMagnetoSwitch = StateValue(3);
constexpr controls::Element kAntiIceSwitch = StateValue(11);

// Expected transponder write, high digit pair at 0x0355 before the low pair at 0x0354, so 1201 is
// Squawk(0x12, 0x01).
std::vector<JournalEntry> Squawk(std::uint8_t high, std::uint8_t low) {
  return {Byte(0x0355, high), Byte(0x0354, low)};
}

// Setup for one engine's last-read starter switch. The engine is an index into EngineRecords, and
// the rows below use 1 and 4.
StateSetup StarterSwitch(std::size_t engine, std::int16_t position) {
  return [engine, position](AircraftState& a) { a.EngineRecords[engine].StarterSwitch = position; };
}

// The kept ADF1 frequency decides each result: 350 steps down to 349.9 or up to 360, while the
// rows from 998.5, 200.5 and 950 all end kept at 200. P7 runs with button value 0 and still steps.
TEST(ButtonFunctionsTest, AdfStepsStayInTheBand) {
  FunctionTables tables;
  ExpectCases(tables,
              {
                  {"P9 on 998.5", 'P', 9, 1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 998.5f), Keeps(kAdf1, 200)},
                  // 199.5 is below the band.
                  {"P8 on 200.5", 'P', 8, 1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 200.5f), Keeps(kAdf1, 200)},
                  {"P5 on 950", 'P', 5, 1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 950), Keeps(kAdf1, 200)},
                  {"P10 on 350", 'P', 10, 1, Adf1(0x03, 0x49, 9, 0), {}, Holding(kAdf1, 350), Keeps(kAdf1, 349.9f)},
                  {"P7 on 350", 'P', 7, 0, Adf1(0x03, 0x60, 0, 0), {}, Holding(kAdf1, 350), Keeps(kAdf1, 360)},
                  // The ADF switch writes 0 or 1 kHz and leaves the kept frequency alone.
                  {"P12 on 350", 'P', 12, 1, Adf1(0x00, 0x00, 0, 0), {}, Holding(kAdf1, 350), Keeps(kAdf1, 350)},
                  {"P12 on 0", 'P', 12, 1, Adf1(0x00, 0x01, 0, 0), {}, Holding(kAdf1, 0), Keeps(kAdf1, 0)},
              });
}

TEST(ButtonFunctionsTest, Com1FineStepsStartFromTheLastReadAndSnapToAChannel) {
  FunctionTables tables;
  // Three presses between two state reads do not add up.
  ExpectRunsInTurn(tables, 'P', 47, {1, 0, 1}, LastRead(&AircraftState::Com1Frequency, 118.25f),
                   Com1(0x18, 0x22) + Com1(0x18, 0x22) + Com1(0x18, 0x22));
  // After the third press the kept value is still one step from 118.25, which proves the presses
  // did not accumulate.
  EXPECT_FLOAT_EQ(tables.aircraft.RadioValues[1], 118.23f);

  // P48 steps up 0.02: 118.22 is kept as 118.24 and written as the channel 118.25.
  ExpectCases(tables, {
                          // The element keeps the step before the channel correction.
                          {"P48 on 118.22",
                           'P',
                           48,
                           1,
                           Com1(0x18, 0x25),
                           {},
                           LastRead(&AircraftState::Com1Frequency, 118.22f),
                           Keeps(kCom1, 118.24f)},
                      });
}

// COM1 moves by 1 MHz. Downward, 119.50 gives 118.50. Upward, 136.50 gives 137.50, but 136.95 and
// 136.97 wrap to 118. NAV1 wraps 117.00 up to 108 yet lets 116.95 reach 117.95. COM2 and the NAV2
// standby (RadioValue 16) follow the same rule through their own offsets, 0x3119 and 0x3121.
TEST(ButtonFunctionsTest, MegahertzStepsWrapAtTheEndsOfTheBand) {
  FunctionTables tables;
  ExpectCases(tables,
              {
                  // 118.00 is not above 118.
                  {"P49 on 119.00", 'P', 49, 1, Com1(0x36, 0x97), {}, Holding(kCom1, 119), Keeps(kCom1, 136.97f)},
                  {"P49 on 119.50", 'P', 49, 1, Com1(0x18, 0x50), {}, Holding(kCom1, 119.5f), Keeps(kCom1, 118.5f)},
                  {"P50 on 136.50", 'P', 50, 1, Com1(0x37, 0x50), {}, Holding(kCom1, 136.5f), Keeps(kCom1, 137.5f)},
                  {"P50 on 136.95", 'P', 50, 1, Com1(0x18, 0x00), {}, Holding(kCom1, 136.95f), Keeps(kCom1, 118)},
                  {"P50 on 136.97", 'P', 50, 1, Com1(0x18, 0x00), {}, Holding(kCom1, 136.97f), Keeps(kCom1, 118)},
                  {"P143 on 136.95",
                   'P',
                   143,
                   1,
                   Frequency(0x3119, 0x18, 0x00),
                   {},
                   Holding(kCom2, 136.95f),
                   Keeps(kCom2, 118)},
                  {"P99 on 117.00", 'P', 99, 1, Nav1(0x08, 0x00), {}, Holding(kNav1, 117), Keeps(kNav1, 108)},
                  {"P99 on 116.95", 'P', 99, 1, Nav1(0x17, 0x95), {}, Holding(kNav1, 116.95f), Keeps(kNav1, 117.95f)},
                  {"P159 on 117.50",
                   'P',
                   159,
                   1,
                   Frequency(0x3121, 0x08, 0x00),
                   {},
                   Holding(RadioValue(16), 117.5f),
                   Keeps(RadioValue(16), 108)},
              });
}

// These steps start from the last read and never wrap: NAV1 108.10 goes down to 107.10 instead of
// wrapping to the top. Two P96 presses on 110.5 each write 110.45, because the last read does not
// change between them.
TEST(ButtonFunctionsTest, StepsFromTheLastReadWithoutWrap) {
  FunctionTables tables;
  ExpectRunsInTurn(tables, 'P', 96, {1, 1}, LastRead(&AircraftState::Nav1Frequency, 110.5f),
                   Nav1(0x10, 0x45) + Nav1(0x10, 0x45));
  // Setup shared by the P140 to P142 rows: COM2 last read as 120.40.
  auto com2 = LastRead(&AircraftState::Com2Frequency, 120.4f);
  ExpectCases(tables,
              {
                  {"P98 on 108.10",
                   'P',
                   98,
                   1,
                   Nav1(0x07, 0x10),
                   {},
                   LastRead(&AircraftState::Nav1Frequency, 108.1f),
                   Keeps(kNav1, 107.1f)},
                  {"P154 on 113.90",
                   'P',
                   154,
                   1,
                   Frequency(0x311F, 0x12, 0x90),
                   {},
                   LastRead(&AircraftState::Nav1StandbyFrequency, 113.9f),
                   Keeps(RadioValue(15), 112.9f)},
                  // COM2 steps by 0.01 MHz, with no channel correction.
                  {"P140 on 120.40", 'P', 140, 1, Frequency(0x3119, 0x20, 0x39), {}, com2, Keeps(kCom2, 120.39f)},
                  {"P141 on 120.40", 'P', 141, 1, Frequency(0x3119, 0x20, 0x41), {}, com2, Keeps(kCom2, 120.41f)},
                  {"P142 on 120.40", 'P', 142, 1, Frequency(0x3119, 0x19, 0x40), {}, com2, Keeps(kCom2, 119.4f)},
                  // Older simulators read no COM2: the step fails, and stays stored.
                  {"P140 on no COM2", 'P', 140, 1, {}, kOverflow, {}, Keeps(kCom2, -0.01f)},
              });
}

// Heading words scale a full turn to 65536, so 359 is 65354 and 360 becomes 65536, which is 0 in
// the 16-bit word. Airspeed steps by 10. From 0 it writes nothing and keeps 0, yet 5 goes to -5,
// sent as 0xFFFB. The altimeter goes out times 16, so 1012 is 16192.
TEST(ButtonFunctionsTest, HeadingCourseAirspeedAltitudeAndVerticalSpeedTargets) {
  FunctionTables tables;
  constexpr controls::Element kHeading = AutopilotValue(15);
  constexpr controls::Element kAirspeed = AutopilotValue(17);
  ExpectCases(
      tables,
      {
          {"P66 on 0", 'P', 66, 1, {Word(0x07CC, 65354)}, {}, Holding(kHeading, 0), Keeps(kHeading, 359)},
          {"P66 on 1", 'P', 66, 1, {Word(0x07CC, 0)}, {}, Holding(kHeading, 1), Keeps(kHeading, 0)},
          // 360 degrees is the word 0.
          {"P67 on 359", 'P', 67, 1, {Word(0x07CC, 0)}, {}, Holding(kHeading, 359), Keeps(kHeading, 360)},
          {"P67 on 360", 'P', 67, 1, {Word(0x07CC, 0)}, {}, Holding(kHeading, 360), Keeps(kHeading, 0)},
          {"P36 on 0", 'P', 36, 1, {}, {}, Holding(kAirspeed, 0), Keeps(kAirspeed, 0)},
          {"P36 on 5", 'P', 36, 1, {Word(0x07E2, 0xFFFB)}, {}, Holding(kAirspeed, 5), Keeps(kAirspeed, -5)},
          {"P37 on 250", 'P', 37, 1, {Word(0x07E2, 260)}, {}, Holding(kAirspeed, 250), Keeps(kAirspeed, 260)},
          {"P24 on 1000",
           'P',
           24,
           1,
           {Long(0x07D4, 17977835)},
           {},
           Holding(AutopilotValue(14), 1000),
           Keeps(AutopilotValue(14), 900)},
          {"P38 on -100",
           'P',
           38,
           1,
           {Word(0x07F2, 65335)},
           {},
           Holding(AutopilotValue(18), -100),
           Keeps(AutopilotValue(18), -200)},
          // Courses have no wrap.
          {"P112 on 5", 'P', 112, 1, {Word(0x0C4E, 0xFFFB)}, {}, Holding(RadioValue(6), 5), Keeps(RadioValue(6), -5)},
          {"P119 on 359", 'P', 119, 1, {Word(0x0C5E, 360)}, {}, Holding(RadioValue(7), 359), Keeps(RadioValue(7), 360)},
          // The altimeter steps from the last read, which stays.
          {"P13 on 1013",
           'P',
           13,
           1,
           {Word(0x0330, 16192)},
           {},
           Holding(StateValue(14), 1013),
           Keeps(StateValue(14), 1013)},
          {"P160", 'P', 160, 1, {Word(0x0330, 16208)}},
      });
}

TEST(ButtonFunctionsTest, MachStepsSendTheSteppedTarget) {
  FunctionTables tables;
  constexpr controls::Element kMach = AutopilotValue(16);
  // P32 and P33 step the kept Mach target by 0.01 each way, and the written word follows the
  // stepped target.
  ExpectCases(tables,
              {
                  // Mach 0.77 is the word 50435 (not 0.77 + 1 cut to the low word, 50399).
                  {"P32 on 0.78", 'P', 32, 1, {Word(0x07E8, 50435)}, {}, Holding(kMach, 0.78f), Keeps(kMach, 0.77f)},
                  {"P33 on 0.78", 'P', 33, 1, {Word(0x07E8, 51745)}, {}, Holding(kMach, 0.78f), Keeps(kMach, 0.79f)},
              });
}

// Switching a hold on also writes the aircraft's current airspeed or Mach as its target, for
// example 123 from the last-read 123.4. Switching off writes only the flag byte. The button value
// does not decide the toggle: P31 switches on with value 0.
TEST(ButtonFunctionsTest, HoldTogglesTakeTheAircraftsValueWhenSwitchedOn) {
  FunctionTables tables;
  // Setup giving both the last-read airspeed and Mach, so either hold has a value to take when
  // switched on.
  auto flying =
      Together({LastRead(&AircraftState::IndicatedAirspeed, 123.4f), LastRead(&AircraftState::MachNumber, 0.78f)});
  ExpectCases(
      tables,
      {
          {"P22 on", 'P', 22, 1, {Byte(0x07DC, 1), Word(0x07E2, 123)}, {}, flying, Keeps(AutopilotValue(1), 1)},
          {"P22 off",
           'P',
           22,
           1,
           {Byte(0x07DC, 0)},
           {},
           Together({flying, Holding(AutopilotValue(1), 1)}),
           Keeps(AutopilotValue(1), 0)},
          {"P31 on", 'P', 31, 0, {Byte(0x07E4, 1), Word(0x07E8, 51090)}, {}, flying, Keeps(AutopilotValue(8), 1)},
          // Any kept value but 0 counts as on.
          {"P29 from 0.5",
           'P',
           29,
           1,
           {Byte(0x07C8, 0)},
           {},
           Holding(AutopilotValue(6), 0.5f),
           Keeps(AutopilotValue(6), 0)},
      });
}

// Built with 2 here, which the rows treat as a twin. The per-engine blocks start at 0x08B2 and sit
// 0x98 apart, so P18's 0x094A is the second block. P72 from kept 100 writes 0 and keeps 0, while
// P69 from 0 keeps 100.
TEST(ButtonFunctionsTest, AntiIceAndMixtureSelectTheirEngineLast) {
  FunctionTables tables(2);
  ExpectCases(tables,
              {
                  {"P18 from off", 'P', 18, 1, {Byte(0x094A, 1), EngineSelect(2)}, {}, {}, Keeps(kAntiIceSwitch, 1)},
                  // Every engine block, and engine 4 selected, on a twin.
                  {"P21 from off",
                   'P',
                   21,
                   1,
                   {Byte(0x08B2, 1), Byte(0x094A, 1), Byte(0x09E2, 1), Byte(0x0A7A, 1), EngineSelect(4)},
                   {},
                   {},
                   Keeps(kAntiIceSwitch, 1)},
                  {"P69 from 0",
                   'P',
                   69,
                   1,
                   EveryEngine(Word(0x0890, 16383), 2) + EngineSelect(2),
                   {},
                   {},
                   Keeps(kMagnetoSwitch, 100)},
                  {"P72 from 100",
                   'P',
                   72,
                   1,
                   {Word(0x09C0, 0), EngineSelect(3)},
                   {},
                   Holding(kMagnetoSwitch, 100),
                   Keeps(kMagnetoSwitch, 0)},
                  {"P74 from 0",
                   'P',
                   74,
                   1,
                   EveryEngine(Byte(0x0892, 2), 2) + EngineSelect(2),
                   {},
                   {},
                   Keeps(kMagnetoSwitch, 2)},
                  {"P83 from 0", 'P', 83, 1, {Byte(0x0A5A, 1), EngineSelect(4)}, {}, {}, Keeps(kMagnetoSwitch, 1)},
              });
}

// Engine 1's magneto byte is 0x0892, and engine 4's is 0x0A5A, three 0x98 blocks later. Upward
// from the last-read switch, 2 goes to 3 and 4 wraps to 0. P93 steps engine 4 down from 3 and
// writes 2 while the kept 7 stays.
TEST(ButtonFunctionsTest, MagnetoStepsFromTheLastReadSwitch) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"P88 on 4",
                           'P',
                           88,
                           1,
                           {Byte(0x0892, 0), EngineSelect(1)},
                           {},
                           StarterSwitch(1, 4),
                           Keeps(kMagnetoSwitch, 0)},
                          {"P88 on 2",
                           'P',
                           88,
                           1,
                           {Byte(0x0892, 3), EngineSelect(1)},
                           {},
                           StarterSwitch(1, 2),
                           Keeps(kMagnetoSwitch, 3)},
                          {"P93 on 3",
                           'P',
                           93,
                           1,
                           {Byte(0x0A5A, 2), EngineSelect(4)},
                           {},
                           Together({StarterSwitch(4, 3), Holding(kMagnetoSwitch, 7)}),
                           Keeps(kMagnetoSwitch, 7)},
                          // Below off is no position: nothing is written, nothing selected.
                          {"P87 on 0", 'P', 87, 1, {}, kOverflow, StarterSwitch(1, 0)},
                          {"P86 on 4",
                           'P',
                           86,
                           1,
                           EveryEngine(Byte(0x0892, 0), 4) + EngineSelect(4),
                           {},
                           StarterSwitch(1, 4),
                           Keeps(kMagnetoSwitch, 0)},
                      });
}

TEST(ButtonFunctionsTest, MagnetosDownKeepThePositionWritten) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"P85 on 3",
                           'P',
                           85,
                           1,
                           EveryEngine(Byte(0x0892, 2), 4) + EngineSelect(4),
                           {},
                           StarterSwitch(1, 3),
                           Keeps(kMagnetoSwitch, 2)},
                      });
}

// P128 first stores the last-read switch, 3, in MagnetoBeforeStart for engine 1. It then writes
// the start position 4 and keeps 4 in state slot 3. P127 writes 4 to all four engines.
TEST(ButtonFunctionsTest, EngineStartSavesTheKeysPositionFirst) {
  FunctionTables tables;
  ExpectCases(
      tables,
      {
          {"P128 on 3",
           'P',
           128,
           1,
           {Byte(0x0892, 4), EngineSelect(1)},
           {},
           StarterSwitch(1, 3),
           [](const AircraftState& a) {
             EXPECT_EQ(a.MagnetoBeforeStart[1], 3);
             EXPECT_EQ(a.StateValues[3], 4);
           }},
          {"P127", 'P', 127, 1, EveryEngine(Byte(0x0892, 4), 4) + EngineSelect(4), {}, {}, Keeps(kMagnetoSwitch, 4)},
      });
}

// The lever moves by the last-read flap increment, 2047 here. 0 minus 2047 goes out as 0xF801, and
// 16383 plus 2047 goes out as 18430, with no clamp to a range. From -31000 the sum -33047 does not
// fit 16 bits, so nothing is written. The kept position itself is not stepped.
TEST(ButtonFunctionsTest, FlapDetentsHaveNoLimit) {
  FunctionTables tables;
  // Setup for a lever row: the kept position plus the increment that the step adds or subtracts.
  auto lever = [](float position) {
    return Together({Holding(StateValue(1), position), LastRead(&AircraftState::FlapIncrement, std::int16_t{2047})});
  };
  ExpectCases(tables,
              {
                  {"P52 on 0", 'P', 52, 1, {Word(0x0BDC, 0xF801)}, {}, lever(0), Keeps(StateValue(1), 0)},
                  {"P54 on 16383", 'P', 54, 1, {Word(0x0BDC, 18430)}, {}, lever(16383), Keeps(StateValue(1), 16383)},
                  // Past the 16-bit sum the step fails.
                  {"P52 on -31000", 'P', 52, 1, {}, kOverflow, lever(-31000)},
                  {"P53", 'P', 53, 1, {Word(0x0BDC, 16383)}, {}, lever(0), Keeps(StateValue(1), 16383)},
              });
}

// P57 adds one to the last-read selector: 2 gives 3, but 5, 14 and 255 all come round to 0. P59
// needs no setup and always writes 4.
TEST(ButtonFunctionsTest, NextTankComesRoundToTankZero) {
  FunctionTables tables;
  auto tank = [](std::int16_t selector) { return LastRead(&AircraftState::TankSelectorValue, selector); };
  ExpectCases(tables, {
                          {"P57 on 2", 'P', 57, 1, {Byte(0x0AF8, 3)}, {}, tank(2), Keeps(StateValue(8), 3)},
                          {"P57 on 5", 'P', 57, 1, {Byte(0x0AF8, 0)}, {}, tank(5), Keeps(StateValue(8), 0)},
                          // From a crossfeed setting, and from a byte that has no next.
                          {"P57 on 14", 'P', 57, 1, {Byte(0x0AF8, 0)}, {}, tank(14), Keeps(StateValue(8), 0)},
                          {"P57 on 255", 'P', 57, 1, {Byte(0x0AF8, 0)}, {}, tank(255), Keeps(StateValue(8), 0)},
                          {"P59", 'P', 59, 1, {Byte(0x0AF8, 4)}, {}, {}, Keeps(StateValue(8), 4)},
                      });
}

// Trim buttons step one degree from the last read and go out in radians: 2 degrees gives 1 times
// radian, and -3 gives -4 times radian. Brakes and switches toggle from the last read. With the
// left brake at 200 both brake words get 0, otherwise 16383. An avionics switch read as 1 writes
// 0.
TEST(ButtonFunctionsTest, SwitchesLastReadAndTrimsInRadians) {
  FunctionTables tables;
  // Degrees-to-radians factor. The expected write is the product cast to float, so it must match
  // the program's own float rounding.
  const double radian = 0.0174532930056254;
  ExpectCases(
      tables,
      {
          {"P222 on 2 degrees",
           'P',
           222,
           1,
           {Real(0x2EB0, static_cast<float>(1 * radian))},
           {},
           LastRead(&AircraftState::AileronTrimDeg, 2.0)},
          {"P224 on -3 degrees",
           'P',
           224,
           1,
           {Real(0x2EC0, static_cast<float>(-4 * radian))},
           {},
           LastRead(&AircraftState::RudderTrimDeg, -3.0)},
          {"P43 released", 'P', 43, 1, {Word(0x0BC4, 16383), Word(0x0BC6, 16383)}},
          {"P43 held", 'P', 43, 1, {Word(0x0BC4, 0), Word(0x0BC6, 0)}, {}, LastRead(&AircraftState::LeftBrake, 200)},
          {"P45 released", 'P', 45, 1, {Word(0x0BC6, 15000)}},
          {"P106 running", 'P', 106, 1, {Byte(0x0264, 1)}},
          {"P232 off", 'P', 232, 1, {Byte(0x132C, 1)}},
          {"P233 on", 'P', 233, 1, {Byte(0x2E80, 0)}, {}, LastRead(&AircraftState::AvionicsSwitch, std::int16_t{1})},
          {"P234 off", 'P', 234, 1, {Byte(0x281C, 1)}},
          {"P235 on", 'P', 235, 1, {Byte(0x2E88, 0)}, {}, LastRead(&AircraftState::AutofeatherSwitch, std::int16_t{1})},
          {"P84 on", 'P', 84, 1, {Byte(0x028C, 0)}, {}, Holding(StateValue(5), 1), Keeps(StateValue(5), 0)},
          {"P64 up", 'P', 64, 1, {Word(0x0BE8, 16383)}, {}, {}, Keeps(StateValue(7), 16383)},
          {"P109 retracted", 'P', 109, 1, {Word(0x0BD0, 16383)}, {}, {}, Keeps(StateValue(2), 0)},
          // Only slew and the propeller synchronisation take the button's value.
          {"P108 1", 'P', 108, 1, {Byte(0x05DC, 1)}},
          {"P108 0", 'P', 108, 0, {Byte(0x05DC, 0)}},
          {"P238 1", 'P', 238, 1, {Word(0x2EC8, 1)}},
      });
}

// Digit codes add to the kept code: P121 adds 1, P122 adds 10 and P124 adds 1000, so 1277 becomes
// 2277, sent as 0x22 then 0x77. P120 writes 0 from 1200 and 1 from 0.
TEST(ButtonFunctionsTest, TransponderToggleAndDigits) {
  FunctionTables tables;
  ExpectCases(
      tables,
      {
          {"P120 on 1200", 'P', 120, 1, Squawk(0x00, 0x00), {}, Holding(kTransponder, 1200), Keeps(kTransponder, 0)},
          {"P120 on 0", 'P', 120, 1, Squawk(0x00, 0x01), {}, {}, Keeps(kTransponder, 1)},
          {"P121 on 1200", 'P', 121, 1, Squawk(0x12, 0x01), {}, Holding(kTransponder, 1200), Keeps(kTransponder, 1201)},
          {"P122 on 1200", 'P', 122, 1, Squawk(0x12, 0x10), {}, Holding(kTransponder, 1200), Keeps(kTransponder, 1210)},
          {"P124 on 1277", 'P', 124, 1, Squawk(0x22, 0x77), {}, Holding(kTransponder, 1277), Keeps(kTransponder, 2277)},
      });
}

// Each swap code sets its own value at 0x3123 (8, 4, 2 or 1), and simulator version 3 writes the
// same as the default.
TEST(ButtonFunctionsTest, SwapButtonsUseTheSwapOffset) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"P46", 'P', 46, 1, {Byte(0x3123, 8)}},
                          {"P139", 'P', 139, 1, {Byte(0x3123, 4)}},
                          {"P95", 'P', 95, 1, {Byte(0x3123, 2)}},
                          {"P100", 'P', 100, 1, {Byte(0x3123, 1)}},
                          {"P46 on simulator 3",
                           'P',
                           46,
                           1,
                           {Byte(0x3123, 8)},
                           {},
                           LastRead(&AircraftState::SimVersion, std::int16_t{3})},
                      });
}

// On simulator versions 0, 1 and 2 the swap codes write nothing at all, and P46 leaves the kept
// COM1 at 118.25.
TEST(ButtonFunctionsTest, SwapButtonsWriteNothingWithoutASwapOffset) {
  FunctionTables tables;
  for (std::int16_t simVersion : {0, 1, 2}) {
    // Setup rebuilt for each version, with the kept and last-read COM1 both at 118.25.
    auto older = Together({LastRead(&AircraftState::SimVersion, simVersion), Holding(kCom1, 118.25f),
                           LastRead(&AircraftState::Com1Frequency, 118.25f)});
    ExpectCases(tables, {
                            {"P46", 'P', 46, 1, {}, {}, older, Keeps(kCom1, 118.25f)},
                            {"P95", 'P', 95, 1, {}, {}, older},
                            {"P100", 'P', 100, 1, {}, {}, older},
                            {"P139", 'P', 139, 1, {}, {}, older},
                        });
  }
}

// The program's objects over a key sender that records.
struct TablesWithKeys {
  // Declared before tables so that it is already constructed when tables is built from it, since
  // members are initialised in declaration order.
  KeySenderRecorder keys;
  FunctionTables tables{keys};
};

// Key codes send text to the sender and write nothing to the simulator. The button value 0 does
// not stop 8112 from sending.
TEST(ButtonFunctionsTest, KeyCodesSendTheirKeystrokesAndNothingElse) {
  TablesWithKeys t;
  ExpectCases(t.tables, {
                            {"2065", 'P', 2065, 1, {}},
                            {"8112", 'P', 8112, 0, {}},
                        });
  // The recorder keeps one text per sent code, in the order the cases ran: 2065 gives +{A} and
  // 8112 gives ^%{F1}.
  EXPECT_EQ(t.keys.texts, (std::vector<std::string>{"+{A}", "^%{F1}"}));
}

// A key that cannot be sent is reported under the same SetButtonValues prefix as the overflow
// text.
TEST(ButtonFunctionsTest, KeysThatCannotBeSentAreReported) {
  TablesWithKeys t;
  const char* const kCannotSend = "SetButtonValues Invalid procedure call or argument";
  // A key number beyond 255 has no key at all: nothing reaches the sender.
  ExpectCases(t.tables, {{"1300", 'P', 1300, 1, {}, kCannotSend}});
  // 1300 was refused before reaching the recorder, so it recorded nothing.
  EXPECT_TRUE(t.keys.texts.empty());
  // No display, or a key the keyboard lacks.
  t.keys.answer = false;
  // With answer set to false the recorder refuses, so 2065, which was sent in the test above, is
  // now reported instead.
  ExpectCases(t.tables, {{"2065 refused", 'P', 2065, 1, {}, kCannotSend}});
}

}  // namespace
}  // namespace veltrim
