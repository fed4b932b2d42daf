#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "controls/KeptValueCases.h"

namespace veltrim {
namespace {

using namespace test;
using state::AircraftState;

// Elements only this file names. The shared ones such as kCom1 and kAdf1 come from
// KeptValueCases.h.
constexpr controls::Element kCom2Standby = RadioValue(14);
constexpr controls::Element kHeading = AutopilotValue(15);

// Each step that leaves the ADF band sends and keeps 200. A step that stays inside it adds to the
// held value: E4 +3 on 350 keeps 350.3 and sends 3 in the tenths byte.
TEST(EncoderFunctionsTest, AdfStepsOutsideTheBandComeBackToItsBottom) {
  FunctionTables tables;
  ExpectCases(tables,
              {
                  {"E1 +1 on 950", 'E', 1, 1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 950), Keeps(kAdf1, 200)},
                  {"E1 -1 on 250", 'E', 1, -1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 250), Keeps(kAdf1, 200)},
                  {"E3 +1 on 998", 'E', 3, 1, Adf1(0x02, 0x00, 0, 0), {}, Holding(kAdf1, 998), Keeps(kAdf1, 200)},
                  {"E4 +3 on 350", 'E', 4, 3, Adf1(0x03, 0x50, 3, 0), {}, Holding(kAdf1, 350), Keeps(kAdf1, 350.3f)},
                  {"E2 -4 on 350", 'E', 2, -4, Adf1(0x03, 0x10, 0, 0), {}, Holding(kAdf1, 350), Keeps(kAdf1, 310)},
              });
}

TEST(EncoderFunctionsTest, HeadingsAndCoursesWrapAfterCrossingTheTop) {
  FunctionTables tables;
  // 365 degrees is sent as it is (the low word of 66446); the next step starts at 0.
  ExpectRunsInTurn(tables, 'E', 7, {10, 10}, Holding(kHeading, 355), {Word(0x07CC, 910), Word(0x07CC, 0)});
  // Radio slot 6 behaves the same way: 359 + 1 sends 360, and the next step sends 0.
  ExpectRunsInTurn(tables, 'E', 25, {1, 1}, Holding(RadioValue(6), 359), {Word(0x0C4E, 360), Word(0x0C4E, 0)});
  // E7 -10 on 5 wraps below zero and keeps 355. E26 -3 on 1 keeps 358.
  ExpectCases(
      tables,
      {
          {"E7 -10 on 5", 'E', 7, -10, {Word(0x07CC, 64626)}, {}, Holding(kHeading, 5), Keeps(kHeading, 355)},
          {"E18 +4 on 90", 'E', 18, 4, {Word(0x07CC, 17112)}, {}, Holding(kHeading, 90), Keeps(kHeading, 94)},
          {"E26 -3 on 1", 'E', 26, -3, {Word(0x0C5E, 358)}, {}, Holding(RadioValue(7), 1), Keeps(RadioValue(7), 358)},
      });
}

TEST(EncoderFunctionsTest, NavStepsWrapAfterCrossingTheTopAndStopAtTheBottom) {
  FunctionTables tables;
  // 117.85 + 1 sends 117.90. The kept value is then past the top, so the second step starts again
  // at 108.00.
  ExpectRunsInTurn(tables, 'E', 19, {1, 1}, Holding(kNav1, 117.85f), Nav1(0x17, 0x90) + Nav1(0x08, 0x00));
  ExpectRunsInTurn(tables, 'E', 20, {1, 1}, Holding(kNav1, 116.5f), Nav1(0x17, 0x50) + Nav1(0x08, 0x00));
  // The step from the last read does not add up between two reads.
  ExpectRunsInTurn(tables, 'E', 21, {1, 1}, LastRead(&AircraftState::Nav1Frequency, 110.5f),
                   Nav1(0x10, 0x55) + Nav1(0x10, 0x55));
  // Downward steps stop at 108 rather than wrapping.
  ExpectCases(tables,
              {
                  {"E19 -1 on 108", 'E', 19, -1, Nav1(0x08, 0x00), {}, Holding(kNav1, 108), Keeps(kNav1, 108)},
                  // The fraction is lost at the bottom.
                  {"E20 -1 on 108.5", 'E', 20, -1, Nav1(0x08, 0x00), {}, Holding(kNav1, 108.5f), Keeps(kNav1, 108)},
                  {"E43 +2 on 110.3",
                   'E',
                   43,
                   2,
                   Frequency(0x3121, 0x12, 0x30),
                   {},
                   Holding(RadioValue(16), 110.3f),
                   Keeps(RadioValue(16), 112.3f)},
                  {"E41 -3 on 113.9",
                   'E',
                   41,
                   -3,
                   Frequency(0x311F, 0x13, 0x75),
                   {},
                   LastRead(&AircraftState::Nav1StandbyFrequency, 113.9f),
                   Keeps(RadioValue(15), 113.75f)},
              });
}

TEST(EncoderFunctionsTest, ComFineAndMegahertzStepsAddUpInTheElement) {
  FunctionTables tables;
  // The kept value adds the raw step, while the write is snapped to a channel: E12 +1 on 118.22
  // keeps 118.24 but sends .25. E13 and E16 step whole MHz.
  ExpectCases(
      tables,
      {
          {"E12 +1 on 118.22", 'E', 12, 1, Com1(0x18, 0x25), {}, Holding(kCom1, 118.22f), Keeps(kCom1, 118.24f)},
          {"E13 +2 on 118.25", 'E', 13, 2, Com1(0x20, 0x25), {}, Holding(kCom1, 118.25f), Keeps(kCom1, 120.25f)},
          {"E16 -1 on 118.25",
           'E',
           16,
           -1,
           Frequency(0x3119, 0x17, 0x25),
           {},
           Holding(kCom2, 118.25f),
           Keeps(kCom2, 117.25f)},
          // A radio the simulator has not reported cannot be sent; the step stays stored.
          {"E13 +1 on 0", 'E', 13, 1, {}, "SetEncoderValues Overflow", {}, Keeps(kCom1, 1)},
      });
}

TEST(EncoderFunctionsTest, KilohertzStepsWrapInsideTheMegahertz) {
  FunctionTables tables;
  // Kilohertz steps snap and send, but leave the kept frequency as it was. 118.00 - 1 wraps to .97
  // of the same MHz, and 118.98 + 1 reaches 1.00, which starts again at .00.
  ExpectCases(
      tables,
      {
          {"E14 -1 on 118.00", 'E', 14, -1, Com1(0x18, 0x97), {}, Holding(kCom1, 118), Keeps(kCom1, 118)},
          {"E14 +1 on 118.98", 'E', 14, 1, Com1(0x18, 0x00), {}, Holding(kCom1, 118.98f), Keeps(kCom1, 118.98f)},
          {"E14 +1 on 118.22", 'E', 14, 1, Com1(0x18, 0x25), {}, Holding(kCom1, 118.22f), Keeps(kCom1, 118.22f)},
      });
  // Every step starts from the element again.
  ExpectRunsInTurn(tables, 'E', 14, {1, 1}, Holding(kCom1, 118.25f), Com1(0x18, 0x27) + Com1(0x18, 0x27));
}

// A kHz code, its radio's element and the high byte of its frequency.
struct KilohertzKnob {
  std::int16_t code;
  controls::Element element;
  // Frequency() writes the low byte one offset below this one.
  std::uint32_t highOffset;
};

// COM1, COM2 and the COM2 standby kHz codes, each with its own high-byte offset.
constexpr KilohertzKnob kKilohertzKnobs[] = {{14, kCom1, 0x034F}, {17, kCom2, 0x3119}, {38, kCom2Standby, 0x311D}};

// Puts two decimal digits into one byte, tens in the high nibble: 36 becomes 0x36. This only holds
// for 0 to 99.
std::uint8_t PackedDigits(int twoDigits) { return static_cast<std::uint8_t>(twoDigits / 10 * 16 + twoDigits % 10); }

// The channel snap of a fraction stepped to `stepped` hundredths (-2 to 101),
// worked step by step in whole hundredths, where no binary rounding gets in the
// way: t the tenths, h the hundredths digit with the rest, d that rounded; the
// digits 4 and 9 move up a hundredth, 3 and 8 down one, a fraction below 0 becomes
// .97, and one that reached 1 starts again at .00.
int SnappedHundredths(int stepped) {
  // Worked example: stepped 24 gives tenths 2.4, hundredths 4, digit 4, so the result is 25.
  // Stepped 38 gives digit 8, so the result is 37.
  const double tenths = stepped / 10.0;
  const double hundredths = stepped - 10.0 * num::fix(tenths);
  const float digit = base::RoundToDecimals(static_cast<float>(hundredths), 0);
  int result = stepped;
  if (digit == 4 || digit == 9) {
    result = stepped + 1;
  } else if (digit == 3 || digit == 8) {
    result = stepped - 1;
  } else if (hundredths < 0) {
    // Stepped is a whole number, so a negative hundredths here is at most -1, and this branch
    // always yields 97.
    result = hundredths <= -0.001 ? 97 : 0;
  }
  // Stepped 99 snaps up to 100 and stepped 101 keeps 101. Both have a whole part of 1, so both
  // become 0.
  return num::intPart(result / 100.0) == 1 ? 0 : result;
}

TEST(EncoderFunctionsTest, SingleKilohertzStepsSnapTheSteppedFractionAsItStands) {
  FunctionTables tables;
  for (const KilohertzKnob& knob : kKilohertzKnobs) {
    for (const int megahertz : {118, 127, 136, 199}) {
      for (int hundredths = 0; hundredths < 100; ++hundredths) {
        for (const int step : {1, -1}) {
          // Built in double and then narrowed to float, so 118.25 here is the same single value
          // the element will hold.
          const float frequency = static_cast<float>(megahertz + hundredths / 100.0);
          SCOPED_TRACE(testing::Message() << "E" << knob.code << " " << step << " on " << megahertz
                                          << (hundredths < 10 ? ".0" : ".") << hundredths);
          tables.Reset();
          Holding(knob.element, frequency)(tables.aircraft);
          tables.Run('E', knob.code, static_cast<float>(step));
          // One kHz step moves the fraction two hundredths: E14 +1 on 118.22 sends the snap of 24,
          // which is .25.
          const int sent = SnappedHundredths(hundredths + 2 * step);
          // The high byte packs megahertz - 100: 136 becomes 0x36, and 199 becomes 0x99.
          EXPECT_EQ(tables.sim.journal(),
                    Frequency(knob.highOffset, PackedDigits(megahertz - 100), PackedDigits(sent)));
          EXPECT_TRUE(tables.Reports().empty());
          // Exact equality, since these steps must not touch the kept frequency at all.
          EXPECT_EQ(ElementOf(tables.aircraft, knob.element), frequency);
        }
      }
    }
  }
}

TEST(EncoderFunctionsTest, AKilohertzStepTooLargeToSnapOverflowsAndWritesNothing) {
  FunctionTables tables;
  // Each of these steps is too large to snap. The case expects the Overflow report, no writes, and
  // the kept frequency unchanged.
  ExpectCases(tables, {
                          {"E17 +1000000 on 132.125",
                           'E',
                           17,
                           1000000,
                           {},
                           "SetEncoderValues Overflow",
                           Holding(kCom2, 132.125f),
                           Keeps(kCom2, 132.125f)},
                          {"E14 -611271 on 100.00",
                           'E',
                           14,
                           -611271,
                           {},
                           "SetEncoderValues Overflow",
                           Holding(kCom1, 100),
                           Keeps(kCom1, 100)},
                          {"E38 +200000 on 121.50",
                           'E',
                           38,
                           200000,
                           {},
                           "SetEncoderValues Overflow",
                           Holding(kCom2Standby, 121.5f),
                           Keeps(kCom2Standby, 121.5f)},
                      });
}

TEST(EncoderFunctionsTest, KilohertzStepsWrapInsideTheMegahertzAtAnyStepSize) {
  FunctionTables tables;
  // The wrap is taken inside the same MHz. -5 on .00 is -10 hundredths, which gives .90. +50 on
  // .25 is 100 hundredths, a whole turn that comes back to .25. E17 +5 on 136.97 reaches 107 and
  // sends .07. E38 -26 on .50 reaches -2 and sends .97.
  ExpectCases(tables, {
                          // Not 117.90 or 117.80: below the band, and out of the MHz.
                          {"E14 -5 on 118.00", 'E', 14, -5, Com1(0x18, 0x90), {}, Holding(kCom1, 118)},
                          {"E14 -10 on 118.00", 'E', 14, -10, Com1(0x18, 0x80), {}, Holding(kCom1, 118)},
                          // .99 is the channel below the next .00, which is .00 of the same MHz.
                          {"E14 +37 on 118.25", 'E', 14, 37, Com1(0x18, 0x00), {}, Holding(kCom1, 118.25f)},
                          // A whole turn of the MHz and more.
                          {"E14 +50 on 118.25", 'E', 14, 50, Com1(0x18, 0x25), {}, Holding(kCom1, 118.25f)},
                          {"E14 -100 on 118.97", 'E', 14, -100, Com1(0x18, 0x97), {}, Holding(kCom1, 118.97f)},
                          {"E17 +5 on 136.97",
                           'E',
                           17,
                           5,
                           Frequency(0x3119, 0x36, 0x07),
                           {},
                           Holding(kCom2, 136.97f),
                           Keeps(kCom2, 136.97f)},
                          {"E38 -26 on 121.50",
                           'E',
                           38,
                           -26,
                           Frequency(0x311D, 0x21, 0x97),
                           {},
                           Holding(kCom2Standby, 121.5f),
                           Keeps(kCom2Standby, 121.5f)},
                      });
}

TEST(EncoderFunctionsTest, AutopilotTargetsAreSentRoundedAndKeptUnrounded) {
  FunctionTables tables;
  // The kept values show the step of each target: 100 for E6, 10 for E10 and E11, and 0.01 for E9,
  // since +2 on 0.78 keeps 0.80.
  ExpectCases(tables, {
                          {"E6 +1 on 950",
                           'E',
                           6,
                           1,
                           {Long(0x07D4, 21972909)},
                           {},
                           Holding(AutopilotValue(14), 950),
                           Keeps(AutopilotValue(14), 1050)},
                          {"E10 +1 on 255",
                           'E',
                           10,
                           1,
                           {Word(0x07E2, 270)},
                           {},
                           Holding(AutopilotValue(17), 255),
                           Keeps(AutopilotValue(17), 265)},
                          // Halves round up: -155 is sent as -150.
                          {"E11 -1 on -145",
                           'E',
                           11,
                           -1,
                           {Word(0x07F2, 65385)},
                           {},
                           Holding(AutopilotValue(18), -145),
                           Keeps(AutopilotValue(18), -155)},
                          {"E9 +2 on 0.78",
                           'E',
                           9,
                           2,
                           {Word(0x07E8, 52400)},
                           {},
                           Holding(AutopilotValue(16), 0.78f),
                           Keeps(AutopilotValue(16), 0.8f)},
                      });
}

TEST(EncoderFunctionsTest, TheAltimeterStepsFromTheLastRead) {
  FunctionTables tables;
  // Both steps send the same word, because each one starts from the last-read value rather than
  // from the previous step.
  ExpectRunsInTurn(tables, 'E', 5, {1, 1}, Holding(StateValue(14), 1013.25f),
                   {Word(0x0330, 16217), Word(0x0330, 16217)});
  // The altimeter's kept element must still hold its seeded value after the two steps.
  EXPECT_EQ(tables.aircraft.StateValues[14], 1013.25f);
}

TEST(EncoderFunctionsTest, TransponderDigitsStepOnceWhateverTheValue) {
  FunctionTables tables;
  // E28 steps the fourth digit once whatever the value's sign or size: -3 and +1 both give 1201.
  // E31 steps the first digit, turning 1200 into 2200.
  ExpectCases(tables,
              {
                  {"E28 -3",
                   'E',
                   28,
                   -3,
                   {Byte(0x0355, 0x12), Byte(0x0354, 0x01)},
                   {},
                   Holding(kTransponder, 1200),
                   Keeps(kTransponder, 1201)},
                  {"E28 +1", 'E', 28, 1, {Byte(0x0355, 0x12), Byte(0x0354, 0x01)}, {}, Holding(kTransponder, 1200)},
                  {"E31 +1", 'E', 31, 1, {Byte(0x0355, 0x22), Byte(0x0354, 0x00)}, {}, Holding(kTransponder, 1200)},
                  // There is no fifth digit to step: nothing is written and nothing reported.
                  {"E27", 'E', 27, 1, {}, {}, Holding(kTransponder, 1200), Keeps(kTransponder, 1200)},
              });
}

}  // namespace
}  // namespace veltrim
