#pragma once
// The settings store: every INI value of the program is read and written here, by
// one rule. A value read back is a number when its text is numeric (regional
// test), does not begin with "." and holds at most one "."; otherwise it is text.
// Numbers are written with "." and Booleans as "True" / "False".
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
  // The value as text: a number in the regional format, a text as it stands.
  std::string toText() const;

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

  // The text that goes into the file.
  std::string fileText() const;

 private:
  std::variant<double, bool, std::string> value_;
};

// Conversions of read values into the settings' types; an empty or non-numeric
// value raises Type mismatch, a number out of range Overflow.
std::int16_t IniToInteger(const IniValue& value);
// 0 is false, any other number true; the texts "True" and "False" are accepted.
bool IniToBoolean(const IniValue& value);

class SettingsStore {
 public:
  void ReadIniValue(std::string_view section, std::string_view key, const std::string& file, IniValue& value) const;
  // The raw text of a key (at most 255 characters), not through the number rule:
  // the hexadecimal offsets are read this way.
  std::string ReadIniText(std::string_view section, std::string_view key, const std::string& file) const;
  void WriteIniValue(std::string_view section, std::string_view key, const IniData& value,
                     const std::string& file) const;
};

}  // namespace veltrim::app
