#pragma once
// The tracking report's query: the aircraft's name, position, altitude, heading
// and speed from the last state read, and the tick count, each percent-encoded.
#include <cstdint>
#include <string>
#include <string_view>

#include "state/AircraftState.h"

namespace veltrim::tracking {

// Percent-encoding of text (UTF-8) through the ANSI code page (Windows-1252): the
// ASCII letters and digits stay, every other byte becomes "%" and two upper-case
// hexadecimal digits ("%20" for a blank, "%2C" for a comma). A character that
// Windows-1252 lacks travels as "?" ("%3F"), as the system's conversion gives it.
std::string fURLEncode(std::string_view strToEncode);

// A position value as the query and the status bar show it: 7 significant
// digits in the regional format, with the given decimal separator.
std::string PositionText(float value, std::string_view decimalSeparator);

// "?plane=...&lat=...&lon=...&ALT=...&heading=...&speed=...&Update=...", the tick
// count taken as a signed 32-bit number (negative after about 24.9 days of uptime);
// the numbers carry the given (regional) decimal separator.
std::string BuildTrackingQuery(const state::AircraftState& aircraft, std::int32_t tickCount,
                               std::string_view decimalSeparator);

}  // namespace veltrim::tracking
