/*
 * Turns typed box text into whole-number text. FilteredWholeNumber reapplies the shared numeric
 * filter, with no decimals and no sign, until a pass leaves the text unchanged. ExceedsLimit
 * compares digit strings by length and then character by character, so any number of digits can be
 * checked without converting them. WholeNumberUpTo caps the result at the limit, and the two
 * dialog-box functions wrap it for QString.
 */
#include "windows/NumberBoxText.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/TextHelpers.h"

namespace veltrim::windows {
namespace {

// No decimal point, no sign.
constexpr std::int16_t kNoDecimals = 1;
constexpr std::int16_t kNoNegative = 0;

constexpr std::int32_t kLargestHeld = std::numeric_limits<std::int32_t>::max();

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string FilteredWholeNumber(std::string text) {
  for (;;) {
    std::string filtered = base::FilterNumericText(text, kNoDecimals, kNoNegative);
    if (filtered == text) return text;
    text = std::move(filtered);
  }
}

// Leading zeros are dropped first, so equal lengths compare like numbers. With digits "000123" and
// limit 100, the value is "123" against "100", the same length and larger, so the result is true.
// All zeros, or an empty text, gives false.
bool ExceedsLimit(const std::string& digits, std::int32_t limit) {
  const auto firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return false;
  const std::string value = digits.substr(firstNonZero);
  const std::string largest = std::to_string(limit);
  return value.size() > largest.size() || (value.size() == largest.size() && value > largest);
}

std::string WholeNumberUpTo(const std::string& text, std::int32_t limit) {
  const std::string digits = FilteredWholeNumber(text);
  return ExceedsLimit(digits, limit) ? std::to_string(limit) : digits;
}

QString NullZoneBoxText(const QString& text) {
  return QString::fromStdString(WholeNumberUpTo(text.toStdString(), kLargestHeld));
}

QString AccelerationBoxText(const QString& text) {
  const std::string typed = text.toStdString();
  // The raw text is tested, not the filtered one: an empty text, "5a" or "-3" all end as "1"
  // rather than "0".
  return allDigits(typed) ? QString::fromStdString(WholeNumberUpTo(typed, kLargestHeld)) : QStringLiteral("1");
}

}  // namespace veltrim::windows
