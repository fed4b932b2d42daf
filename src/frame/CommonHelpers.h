#pragma once
// Small routines shared across the program: the checks that end the program
// when a file or folder is unusable, opening documents, the system folders and
// separators, cutting fields off a line, checking typed numbers and a few number
// conversions.
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrim::frame {

// When nothing (no file and no folder) exists at path: message box path +
// " not found" (exclamation icon, title "File error"), then the program ends.
void RequireFile(const std::string& path);

// Write test of folder: writes folder + "/test.txt" holding the quoted field
// "test", reads the field back and deletes the file. On a failure a message box
// "Couldn't  write to <folder>" or "Couldn't  read from <folder>" with the line
// "Check your file permissions", then the program ends.
void CheckFileAccess(const std::string& folder);

// The folder of the system's shared libraries that the program loads (where the
// C++ runtime came from), without a trailing "/"; VELTRIM_SYSTEM_FOLDER, when
// set and not empty, stands in for it.
std::string GetSystemFolder();

// The decimal separator of the user's regional settings, the one the number
// conversions use (initially LC_NUMERIC's).
std::string GetDecimalSeparator();

// Opens target (a document path or a web address) with its associated program;
// reports a failure of the shell in a message box "Browser Unavailable".
void OpenWithShell(const std::string& target);

// Typed-number check of the number boxes: "0" for empty text; text unchanged
// when it is digits (a leading "-" allowed when negative is not 0) with "." as
// decimals allows (0: at most one, 1: none, otherwise any number); else empty.
std::string FilterNumericText(const std::string& text, std::int16_t decimals,
                              std::int16_t negative);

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

}  // namespace veltrim::frame
