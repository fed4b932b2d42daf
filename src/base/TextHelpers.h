#pragma once
// Small text and number routines shared across the program: cutting fields off
// a line, checking typed numbers and a few number conversions.
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrim::base {

// Typed-number check of the number boxes: "0" for empty text; text unchanged
// when it is digits (a leading "-" allowed when negative is not 0) with "." as
// decimals allows (0: at most one, 1: none, otherwise any number); else empty.
std::string FilterNumericText(const std::string& text, std::int16_t decimals, std::int16_t negative);

// Cuts the next field off line at the first sep: returns the text before it and
// leaves line holding the text after it. With no sep in line (or an empty sep)
// GetNext returns the whole line and GetNextOrEmpty empty text; either way line
// stays unchanged then. A separator found beyond the 32767th character raises
// Overflow (the position is a 16-bit field).
std::string GetNext(std::string& line, std::string_view sep);
std::string GetNextOrEmpty(std::string& line, std::string_view sep);
std::string SplitNextToken(std::string& line, std::string_view sep);  // same as GetNext

// The text after the last "/" of path; the whole path when it holds none.
std::string FileNameFromPath(const std::string& path);

// Two packed decimal digits (0x27) to their number (27): Int(a / 16) * 10 + (a AND 15).
std::int16_t BcdToDecimal(std::int16_t a);

// rest := Int(a / 10), last := a - rest * 10 (so last is 0 to 9, also for a < 0).
void SplitLastDigit(std::int32_t a, std::int32_t& last, std::int32_t& rest);

// x to n decimals (n < 0: tens, hundreds, ...), halves rounded up; negative
// values are cut toward zero (-1.27 to 1 decimal is -1.2).
float RoundToDecimals(float x, std::int16_t n);

// Degrees Fahrenheit to whole degrees Celsius, cut toward zero.
float FahrenheitToCelsius(float f);

}  // namespace veltrim::base
