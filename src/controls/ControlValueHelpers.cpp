#include "controls/ControlValueHelpers.h"

#include <string>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "simlink/RadioWriter.h"
#include "state/CurrentValueArrays.h"

namespace veltrim::controls {
namespace {

constexpr int kHighestTransponderDigit = 7;

// The kept code as four digits at least: 7 is "0007".
std::string TransponderText(float code, std::string_view decimalSeparator) {
  std::string text = num::formatSingle(code, decimalSeparator);
  const auto digits = static_cast<std::size_t>(kTransponderDigits);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

// Digits run 0 to 7 and wrap to 0. A digit the transponder cannot show (8 or 9,
// from a code set elsewhere) also goes back to 0, so the code keeps its digits.
char NextTransponderDigit(char digit) {
  const int value = digit - '0';
  return value >= kHighestTransponderDigit ? '0' : static_cast<char>('0' + value + 1);
}

}  // namespace

void StepTransponderDigit(state::AircraftState& aircraft, simlink::RadioWriter& radioWriter, std::int16_t position,
                          std::string_view decimalSeparator) {
  if (position < 1) num::raise(num::ErrorCode::InvalidProcedureCall);
  float& kept = state::At(aircraft, state::kTransponder);
  std::string text = TransponderText(kept, decimalSeparator);
  const auto index = static_cast<std::size_t>(position - 1);
  if (index >= text.size() || text[index] < '0' || text[index] > '9') num::raise(num::ErrorCode::TypeMismatch);
  text[index] = NextTransponderDigit(text[index]);
  kept = num::toInteger(num::parseNumber(text, decimalSeparator));
  radioWriter.XpndrCode(kept);
}

float NormalizeComFrequency(float frequency) {
  const float tenths = num::toSingle(static_cast<double>(frequency) * 10.0);
  const std::int16_t wholeTenths = num::toInteger(num::fix(tenths));
  const float hundredths = num::toSingle((static_cast<double>(tenths) - wholeTenths) * 10.0);
  const float digit = base::RoundToDecimals(hundredths, 0);
  const double base = static_cast<double>(tenths) / 10.0;

  float result = 0;
  if (digit == 4 || digit == 9) {
    result = num::toSingle(base + 0.01);
  } else if (digit == 3 || digit == 8) {
    result = num::toSingle(base - 0.01);
  } else if (hundredths >= 0) {
    result = num::toSingle(base);
  } else {
    // Only a fraction on its own goes below 0: one that stepped under .00.
    result = hundredths <= -0.001 ? 0.97f : 0.0f;
  }
  // A fraction that stepped up to 1.00 or just above starts again at .00. Judged
  // on the hundredths: .97 + .02 stepped up sums to a hair below 1 in single
  // precision and would otherwise carry into the next MHz.
  return num::intPart(base::RoundToDecimals(result, 2)) == 1 ? 0.0f : result;
}

}  // namespace veltrim::controls
