#include "base/NumericRules.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace veltrim::num {
namespace {

// Nearest whole number, ties to the even neighbour. Done by hand rather than
// through the floating-point environment so that no caller's rounding mode can
// change the result.
double roundHalfEven(double value) {
  // value - trunc(value) is exact, so a tie is recognised without error.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

// Rounds value and checks it against [lowest, highest]; the bounds are exact
// doubles for every integer width used here. NaN fails both comparisons.
template <typename Integer>
Integer roundInto(double value) {
  const double rounded = roundHalfEven(value);
  constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
  // highest + 1 is a power of two, so it is exact even for 64-bit integers.
  constexpr double aboveHighest = static_cast<double>(std::numeric_limits<Integer>::max() / 2 + 1) * 2.0;
  if (!(rounded >= lowest && rounded < aboveHighest)) raise(ErrorCode::Overflow);
  return static_cast<Integer>(rounded);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The system's number-to-text conversion: `digits` significant digits, the
// shortest form (no trailing zeros, no lone point), E notation with a signed
// exponent of at least two digits when the decimal exponent is below -4 or
// reaches `digits`.
std::string formatReal(double value, int digits, std::string_view separator) {
  if (value == 0.0) return "0";  // also for -0
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  std::string text(buffer, result.ptr);
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '.') {
      out += separator;
    } else if (c == 'e') {
      out += 'E';
    } else {
      out += c;
    }
  }
  return out;
}

// The shape of a number text: blanks, sign, digits with at most one decimal
// separator, optional exponent, blanks. On success `normalised` holds the text
// in the form std::from_chars reads (no blanks, no "+", "." as the point).
bool scanNumber(std::string_view text, std::string_view separator, std::string& normalised) {
  normalised.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && isBlank(text[i])) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normalised += '-';
    ++i;
  }
  bool sawDigit = false;
  bool sawSeparator = false;
  while (i < n) {
    if (isDigit(text[i])) {
      normalised += text[i];
      sawDigit = true;
      ++i;
    } else if (!sawSeparator && !separator.empty() && text.substr(i, separator.size()) == separator) {
      normalised += '.';
      sawSeparator = true;
      i += separator.size();
    } else {
      break;
    }
  }
  if (!sawDigit) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    normalised += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) normalised += text[i++];
    bool sawExponentDigit = false;
    while (i < n && isDigit(text[i])) {
      normalised += text[i++];
      sawExponentDigit = true;
    }
    if (!sawExponentDigit) return false;
  }
  while (i < n && isBlank(text[i])) ++i;
  return i == n;
}

double readNormalised(const std::string& normalised) {
  double value = 0.0;
  const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Tiny magnitudes simply become 0; large ones do not fit a real.
    const auto exponent = normalised.find('e');
    const bool negativeExponent =
        exponent != std::string::npos && exponent + 1 < normalised.size() && normalised[exponent + 1] == '-';
    if (negativeExponent) return 0.0;
    raise(ErrorCode::Overflow);
  }
  if (result.ec != std::errc()) raise(ErrorCode::TypeMismatch);
  return value;
}

}  // namespace

const char* describe(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidProcedureCall:
      return "Invalid procedure call or argument";
    case ErrorCode::Overflow:
      return "Overflow";
    case ErrorCode::SubscriptOutOfRange:
      return "Subscript out of range";
    case ErrorCode::DivisionByZero:
      return "Division by zero";
    case ErrorCode::TypeMismatch:
      return "Type mismatch";
  }
  return "Application-defined or object-defined error";
}

RuntimeError::RuntimeError(ErrorCode code) : std::runtime_error(describe(code)), code_(code) {}

void raise(ErrorCode code) { throw RuntimeError(code); }

std::uint8_t toByte(double value) { return roundInto<std::uint8_t>(value); }
std::int16_t toInteger(double value) { return roundInto<std::int16_t>(value); }
std::int32_t toLong(double value) { return roundInto<std::int32_t>(value); }
std::int64_t toLongLong(double value) { return roundInto<std::int64_t>(value); }

float toSingle(double value) {
  if (std::isfinite(value)) {
    // Values below FLT_MAX plus half of its last step still round to FLT_MAX;
    // from there on (the tie included, FLT_MAX being odd) they would become
    // infinite.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::fabs(value) >= limit) raise(ErrorCode::Overflow);
  }
  return static_cast<float>(value);
}

double intPart(double value) { return std::floor(value); }
double fix(double value) { return std::trunc(value); }

double divide(double a, double b) {
  if (b == 0.0) raise(ErrorCode::DivisionByZero);
  const double quotient = a / b;
  if (std::isinf(quotient) && std::isfinite(a)) raise(ErrorCode::Overflow);
  return quotient;
}

float log10Single(float value) {
  if (!(value > 0.0f)) raise(ErrorCode::InvalidProcedureCall);
  return toSingle(std::log(static_cast<double>(value)) / std::log(10.0));
}

std::int32_t integerDivide(double a, double b) {
  const std::int32_t dividend = toLong(a);
  const std::int32_t divisor = toLong(b);
  if (divisor == 0) raise(ErrorCode::DivisionByZero);
  if (divisor == -1 && dividend == std::numeric_limits<std::int32_t>::min()) {
    raise(ErrorCode::Overflow);
  }
  return dividend / divisor;
}

std::int32_t modulo(double a, double b) {
  const std::int32_t dividend = toLong(a);
  const std::int32_t divisor = toLong(b);
  if (divisor == 0) raise(ErrorCode::DivisionByZero);
  if (divisor == -1) return 0;  // also keeps INT_MIN % -1 defined
  return dividend % divisor;
}

std::string formatSingle(float value, std::string_view separator) {
  return formatReal(static_cast<double>(value), 7, separator);
}
std::string formatDouble(double value, std::string_view separator) { return formatReal(value, 15, separator); }
std::string formatInteger(std::int64_t value) { return std::to_string(value); }

bool isNumeric(std::string_view text, std::string_view separator) {
  std::string normalised;
  return scanNumber(text, separator, normalised);
}

double parseNumber(std::string_view text, std::string_view separator) {
  std::string normalised;
  if (!scanNumber(text, separator, normalised)) raise(ErrorCode::TypeMismatch);
  return readNormalised(normalised);
}

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && isBlank(text[i])) ++i;
  std::string normalised;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normalised += '-';
    ++i;
  }
  bool sawDigit = false;
  bool sawPoint = false;
  while (i < n && (isDigit(text[i]) || (text[i] == '.' && !sawPoint))) {
    if (text[i] == '.')
      sawPoint = true;
    else
      sawDigit = true;
    normalised += text[i++];
  }
  if (!sawDigit) return 0.0;
  // An exponent continues the number only when at least one digit follows it.
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t firstDigit = j;
    while (j < n && isDigit(text[j])) exponent += text[j++];
    if (j > firstDigit) normalised += exponent;
  }
  return readNormalised(normalised);
}

}  // namespace veltrim::num
