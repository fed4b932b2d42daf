#pragma once
// The settings store: every INI value of the program is read and written here, by
// one rule. A value read back is a number when its text is numeric (regional
// test, or with "."), does not begin with "." and holds at most one "."; otherwise
// it is text. Numbers are written with "." and Booleans as "True" / "False". The
// regional decimal separator is handed in (the start values' DecimalSeparator).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace veltrim::app {

// A value read from an INI file: a number or a text (empty text for a missing key).
class IniValue {
 public:
  IniValue() = default;
  static IniValue number(double value);
  static IniValue text(std::string value);

  bool isNumber() const { return std::holds_alternative<double>(value_); }
  double asNumber() const { return std::get<double>(value_); }
  const std::string& asText() const { return std::get<std::string>(value_); }
  // The value as text: a number in the regional format (decimalSeparator), a
  // text as it stands.
  std::string toText(std::string_view decimalSeparator) const;

 private:
  std::variant<double, std::string> value_ = std::string();
};

// A value to write: a number, a Boolean or a text.
class IniData {
 public:
  IniData(double value) : value_(value) {}  // NOLINT: implicit on purpose
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) IniData(Integer value) : value_(static_cast<double>(value)) {}  // NOLINT
  IniData(bool value) : value_(value) {}                                                                 // NOLINT
  IniData(std::string value) : value_(std::move(value)) {}                                               // NOLINT
  IniData(const char* value) : value_(std::string(value)) {}                                             // NOLINT

  // The text that goes into the file; decimalSeparator is the regional one, which
  // a number is first written with.
  std::string fileText(std::string_view decimalSeparator) const;

 private:
  std::variant<double, bool, std::string> value_;
};

// Conversions of read values into the settings' types; an empty or non-numeric
// value (a text read with the regional decimalSeparator) raises Type mismatch, a
// number out of range Overflow.
std::int16_t IniToInteger(const IniValue& value, std::string_view decimalSeparator);
// 0 is false, any other number true; the texts "True" and "False" are accepted.
bool IniToBoolean(const IniValue& value, std::string_view decimalSeparator);

class SettingsStore {
 public:
  explicit SettingsStore(std::string decimalSeparator) : decimalSeparator_(std::move(decimalSeparator)) {}
  const std::string& DecimalSeparator() const { return decimalSeparator_; }

  void ReadIniValue(std::string_view section, std::string_view key, const std::string& file, IniValue& value) const;
  // The raw text of a key (at most 255 characters), not through the number rule:
  // the hexadecimal offsets are read this way.
  std::string ReadIniText(std::string_view section, std::string_view key, const std::string& file) const;
  void WriteIniValue(std::string_view section, std::string_view key, const IniData& value,
                     const std::string& file) const;

 private:
  std::string decimalSeparator_;  // the regional one
};

}  // namespace veltrim::app
