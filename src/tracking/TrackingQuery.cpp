/*
 * Builds the report's query string. Each number is formatted with the regional separator, and each
 * value is then percent-encoded by fURLEncode after conversion to the ANSI code page.
 */
#include "tracking/TrackingQuery.h"

#include "base/AnsiText.h"
#include "base/NumericRules.h"

namespace veltrim::tracking {
namespace {

bool staysAsItIs(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string fURLEncode(std::string_view strToEncode) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  // The bytes encoded are those of the converted text, not of the UTF-8 input.
  for (const char character : base::Utf8ToAnsi(strToEncode)) {
    const auto code = static_cast<unsigned char>(character);
    if (staysAsItIs(code)) {
      encoded += character;
    } else {
      encoded += '%';
      // The high nibble comes first: "," is 0x2C, so 2 and then C give "%2C".
      encoded += kHexDigits[code >> 4];
      encoded += kHexDigits[code & 0x0F];
    }
  }
  return encoded;
}

std::string PositionText(float value, std::string_view decimalSeparator) {
  return num::formatSingle(value, decimalSeparator);
}

std::string BuildTrackingQuery(const state::AircraftState& aircraft, std::int32_t tickCount,
                               std::string_view decimalSeparator) {
  // Only the values are encoded; the field names, "=" and "&" stay literal. A regional ","
  // separator inside a number becomes "%2C".
  std::string query = "?plane=" + fURLEncode(aircraft.AircraftName);
  query +=
      "&"
      "lat=" +
      fURLEncode(PositionText(aircraft.Latitude, decimalSeparator));
  query +=
      "&"
      "lon=" +
      fURLEncode(PositionText(aircraft.Longitude, decimalSeparator));
  query +=
      "&"
      "ALT=" +
      fURLEncode(num::formatDouble(aircraft.AltitudeFeet, decimalSeparator));
  query +=
      "&"
      "heading=" +
      fURLEncode(num::formatSingle(aircraft.TrueHeading, decimalSeparator));
  query +=
      "&"
      "speed=" +
      fURLEncode(num::formatInteger(aircraft.TrueAirspeed));
  // Speed and tick count are whole numbers, so they carry no decimal separator.
  query +=
      "&"
      "Update=" +
      fURLEncode(num::formatInteger(tickCount));
  return query;
}

}  // namespace veltrim::tracking
