#include "app/SettingsStore.h"

#include <algorithm>
#include <cctype>

#include "base/NumericRules.h"
#include "platform/PrivateProfile.h"

namespace veltrim::app {
namespace {

// The profile calls are made with a buffer of this size, so at most 255
// characters of a value come back.
constexpr std::size_t kValueBuffer = 256;

// The files write their numbers with ".", so such a number counts as numeric under
// every regional setting, besides what the regional test itself accepts.
bool readsAsNumber(const std::string& text, std::string_view decimalSeparator) {
  const bool numeric = num::isNumeric(text, decimalSeparator) || num::isNumeric(text, ".");
  return numeric && !text.starts_with('.') && std::count(text.begin(), text.end(), '.') <= 1;
}

std::string commasToPoints(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

IniValue IniValue::number(double value) {
  IniValue v;
  v.value_ = value;
  return v;
}

IniValue IniValue::text(std::string value) {
  IniValue v;
  v.value_ = std::move(value);
  return v;
}

std::string IniValue::toText(std::string_view decimalSeparator) const {
  return isNumber() ? num::formatDouble(asNumber(), decimalSeparator) : asText();
}

std::string IniData::fileText(std::string_view decimalSeparator) const {
  if (const auto* number = std::get_if<double>(&value_)) {
    return commasToPoints(num::formatDouble(*number, decimalSeparator));
  }
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? "True" : "False";
  const auto& text = std::get<std::string>(value_);
  return num::isNumeric(text, decimalSeparator) ? commasToPoints(text) : text;
}

std::int16_t IniToInteger(const IniValue& value, std::string_view decimalSeparator) {
  if (value.isNumber()) return num::toInteger(value.asNumber());
  return num::toInteger(num::parseNumber(value.asText(), decimalSeparator));  // Type mismatch unless numeric
}

bool IniToBoolean(const IniValue& value, std::string_view decimalSeparator) {
  if (value.isNumber()) return value.asNumber() != 0.0;
  const std::string& text = value.asText();
  if (equalsIgnoringCase(text, "True")) return true;
  if (equalsIgnoringCase(text, "False")) return false;
  return num::parseNumber(text, decimalSeparator) != 0.0;  // Type mismatch unless numeric
}

void SettingsStore::ReadIniValue(std::string_view section, std::string_view key, const std::string& file,
                                 IniValue& value) const {
  std::string text = ReadIniText(section, key, file);
  value = readsAsNumber(text, decimalSeparator_) ? IniValue::number(num::leadingNumber(text))
                                                 : IniValue::text(std::move(text));
}

std::string SettingsStore::ReadIniText(std::string_view section, std::string_view key, const std::string& file) const {
  return platform::GetPrivateProfileString(section, key, "", kValueBuffer, file);
}

void SettingsStore::WriteIniValue(std::string_view section, std::string_view key, const IniData& value,
                                  const std::string& file) const {
  // As with the system's profile call, a write that fails is not reported.
  platform::WritePrivateProfileString(section, key, value.fileText(decimalSeparator_), file);
}

}  // namespace veltrim::app
