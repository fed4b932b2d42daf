#include "base/TextHelpers.h"

#include <cmath>

#include "base/NumericRules.h"

namespace veltrim::base {
namespace {

std::string nextField(std::string& line, std::string_view sep, bool wholeLineWhenMissing) {
  const std::size_t position = sep.empty() ? std::string::npos : line.find(sep);
  if (position == std::string::npos) return wholeLineWhenMissing ? line : std::string();
  // The position is kept in a 16-bit field (1-based).
  if (position + 1 > 32767) num::raise(num::ErrorCode::Overflow);
  std::string field = line.substr(0, position);
  line.erase(0, position + sep.size());
  return field;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FilterNumericText(const std::string& text, std::int16_t decimals, std::int16_t negative) {
  if (text.empty()) return "0";
  if (!isDigit(text.front()) && !(text.front() == '-' && negative != 0)) return {};
  bool sawPoint = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) continue;
    if (c != '.' || decimals == 1) return {};
    if (decimals == 0) {
      if (sawPoint) return {};
      sawPoint = true;
    }
  }
  return text;
}

std::string GetNext(std::string& line, std::string_view sep) { return nextField(line, sep, true); }

std::string GetNextOrEmpty(std::string& line, std::string_view sep) { return nextField(line, sep, false); }

std::string SplitNextToken(std::string& line, std::string_view sep) { return GetNext(line, sep); }

std::string FileNameFromPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Int(a / 16) of a 16-bit a is its arithmetic shift by four, and the result
// (-20480 to 20485) always fits: whole numbers give the same without the reals.
std::int16_t BcdToDecimal(std::int16_t a) { return static_cast<std::int16_t>((a >> 4) * 10 + (a & 15)); }

void SplitLastDigit(std::int32_t a, std::int32_t& last, std::int32_t& rest) {
  // Worked in reals: rest * 10 may lie outside the 32-bit range (a near its
  // lowest value) even though both results fit.
  const double tens = num::intPart(a / 10.0);
  rest = num::toLong(tens);
  last = num::toLong(a - tens * 10.0);
}

float RoundToDecimals(float x, std::int16_t n) {
  const double scale = std::pow(10.0, n);
  const float scaled = num::toSingle(static_cast<double>(x) * scale);
  double rounded = num::fix(scaled);
  if (scaled - rounded >= 0.5) rounded += 1.0;
  return num::toSingle(rounded / scale);
}

float FahrenheitToCelsius(float f) {
  const float above = f - 32.0f;
  return num::toSingle(num::fix(static_cast<double>(above) / 1.8));
}

}  // namespace veltrim::base
