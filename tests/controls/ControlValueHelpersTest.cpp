#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/NumericRules.h"
#include "controls/ControlValueHelpers.h"
#include "simlink/WriterCases.h"
#include "state/AircraftState.h"

namespace veltrim {
namespace {

using controls::NormalizeComFrequency;
using namespace test;

// Returns a reference, so a test can both seed the kept code in radio slot 5 and read it back
// after the step.
float& KeptTransponderCode(ConnectedStandIn& sim) { return sim.objects.aircraft.RadioValues[5]; }

void StepTransponderDigit(ConnectedStandIn& sim, std::int16_t position) {
  controls::StepTransponderDigit(sim.objects.aircraft, sim.objects.radioWriter, position,
                                 sim.objects.start.DecimalSeparator);
}

// Two byte writes, high byte first, each holding two digits of the code as hex digits: 1201 is
// sent as 0x12 and then 0x01.
std::vector<JournalEntry> Squawk(std::uint8_t high, std::uint8_t low) {
  return {Byte(0x0355, high), Byte(0x0354, low)};
}

struct DigitStep {
  float code;
  std::int16_t position;
  float stepped;
  std::vector<JournalEntry> writes;
};

TEST(StepTransponderDigitTest, StepsOneDigitAndSendsTheCode) {
  ConnectedStandIn sim;
  // Worked example: {1200, 4} raises the fourth digit from 0 to 1, giving 1201. {1277, 3} turns
  // the third digit from 7 to 0, with no carry into the second digit.
  const std::vector<DigitStep> steps = {
      {1200, 2, 1300, Squawk(0x13, 0x00)},
      {1200, 4, 1201, Squawk(0x12, 0x01)},
      // No carry into the next digit.
      {1277, 3, 1207, Squawk(0x12, 0x07)},
      // Short codes count as four digits with leading zeros.
      {7, 4, 0, Squawk(0x00, 0x00)},
      {7, 1, 1007, Squawk(0x10, 0x07)},
      {7777, 1, 777, Squawk(0x07, 0x77)},
      // A digit the transponder cannot show goes back to 0 with the other digits kept.
      {1900, 2, 1000, Squawk(0x10, 0x00)},
      {1280, 3, 1200, Squawk(0x12, 0x00)},
  };
  for (const DigitStep& s : steps) {
    SCOPED_TRACE(testing::Message() << s.code << " at " << s.position);
    // Clears the journal and exchange count, so each case compares only its own writes.
    sim.clear();
    KeptTransponderCode(sim) = s.code;
    StepTransponderDigit(sim, s.position);
    EXPECT_EQ(KeptTransponderCode(sim), s.stepped);
    EXPECT_EQ(sim.journal(), s.writes);
    // One exchange for each of the two byte writes.
    EXPECT_EQ(sim.exchanges(), 2);
  }
}

TEST(StepTransponderDigitTest, PositionOutsideTheCodeChangesAndSendsNothing) {
  ConnectedStandIn sim;
  struct Refusal {
    float code;
    std::int16_t position;
    num::ErrorCode error;
  };
  // Positions 0 and -1 raise InvalidProcedureCall. Position 5, past the four digits, and a sign
  // character both raise TypeMismatch.
  const std::vector<Refusal> refusals = {
      {1200, 0, num::ErrorCode::InvalidProcedureCall},
      {1200, -1, num::ErrorCode::InvalidProcedureCall},
      {1200, 5, num::ErrorCode::TypeMismatch},
      {-7, 3, num::ErrorCode::TypeMismatch},  // "00-7": the third character is the sign
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(testing::Message() << r.code << " at " << r.position);
    sim.clear();
    KeptTransponderCode(sim) = r.code;
    try {
      StepTransponderDigit(sim, r.position);
      ADD_FAILURE() << "no error";
    } catch (const num::RuntimeError& e) {
      EXPECT_EQ(e.code(), r.error);
    }
    // A refusal must leave the kept code exactly as it was seeded.
    EXPECT_EQ(KeptTransponderCode(sim), r.code);
    EXPECT_TRUE(sim.journal().empty());
  }
}

TEST(StepTransponderDigitTest, ACodeTheWriterRefusesStaysStored) {
  ConnectedStandIn sim;
  // Five digits fit the kept value but not the transponder's four.
  KeptTransponderCode(sim) = 16000;
  // The fifth digit of 16000 is stepped and stored as 16001 before the send fails, so the
  // exception comes with the value already kept.
  EXPECT_THROW(StepTransponderDigit(sim, 5), num::RuntimeError);
  EXPECT_EQ(KeptTransponderCode(sim), 16001);
  EXPECT_TRUE(sim.journal().empty());
}

// Worked example: in 118.24 the hundredths digit 4 moves up to .25, and in 118.23 the digit 3
// moves down to .22. A digit of 0, 2, 5 or 7 stays as it is.
TEST(NormalizeComFrequencyTest, PutsHundredthsOnTheChannelSpacing) {
  const std::vector<std::pair<float, float>> cases = {
      {118.24f, 118.25f},
      {118.23f, 118.22f},
      {118.29f, 118.30f},
      {118.28f, 118.27f},
      {118.25f, 118.25f},
      {118.27f, 118.27f},
      {118.20f, 118.20f},
      {136.99f, 137.00f},
      {121.5f, 121.5f},
      {0.04f, 0.05f},
      {0.48f, 0.47f},
      {0.02f, 0.02f},
      // .99 steps to 1.00, which starts again at .00, though the single-precision
      // sum lands a hair below 1.
      {0.99f, 0.0f},
      // Fractions that stepped out of 0 to 1 wrap.
      {1.00f, 0.0f},
      {1.04f, 0.0f},
      {1.02f, 0.0f},
      {-0.02f, 0.97f},
      {-0.05f, 0.97f},
      {-0.000001f, 0.0f},
  };
  for (const auto& [frequency, expected] : cases) {
    SCOPED_TRACE(frequency);
    EXPECT_FLOAT_EQ(NormalizeComFrequency(frequency), expected);
  }
}

TEST(NormalizeComFrequencyTest, EveryChannelStepLandsOnAChannel) {
  // From each channel value a step of 0.02 either way lands on a channel value
  // again: .00 .02 .05 .07 and so on, as fractions and as whole frequencies.
  const std::vector<int> channels = {0, 2, 5, 7};
  // The modulo is taken twice, so a negative hundredths still gives a digit from 0 to 9: -2 gives
  // 8, which is not a channel.
  auto isChannel = [&](int hundredths) {
    return std::find(channels.begin(), channels.end(), ((hundredths % 10) + 10) % 10) != channels.end();
  };
  for (int hundredths = 0; hundredths < 100; ++hundredths) {
    if (!isChannel(hundredths)) continue;
    for (const int step : {-2, 2}) {
      SCOPED_TRACE(testing::Message() << hundredths << " step " << step);
      // Builds the stepped value on top of 118 MHz, then turns the result back into whole
      // hundredths above 118 so that its last digit can be checked.
      const float whole = NormalizeComFrequency(118.0f + static_cast<float>(hundredths + step) / 100.0f);
      const int wholeHundredths = static_cast<int>(std::lround((whole - 118.0f) * 100.0f));
      EXPECT_TRUE(isChannel(wholeHundredths)) << whole;
      // The bare fraction can step below 0 or reach 1: for example, 0 with a step of -2 gives
      // -0.02, which must come back as .97, not as a negative value.
      const float fraction = NormalizeComFrequency(static_cast<float>(hundredths + step) / 100.0f);
      EXPECT_GE(fraction, 0.0f);
      // The result must stay below 100 hundredths, because a fraction that reaches 1 wraps to .00.
      EXPECT_LT(std::lround(fraction * 100.0f), 100) << fraction;
      EXPECT_TRUE(isChannel(static_cast<int>(std::lround(fraction * 100.0f)))) << fraction;
    }
  }
}

TEST(NormalizeComFrequencyTest, FrequencyBeyondTheTruncationRangeOverflows) {
  // The largest value tested that passes is returned unchanged, while one tenth more raises
  // Overflow instead of returning.
  EXPECT_FLOAT_EQ(NormalizeComFrequency(3276.7f), 3276.7f);
  try {
    NormalizeComFrequency(3276.8f);
    ADD_FAILURE() << "no error";
  } catch (const num::RuntimeError& e) {
    EXPECT_EQ(e.code(), num::ErrorCode::Overflow);
  }
}

}  // namespace
}  // namespace veltrim
