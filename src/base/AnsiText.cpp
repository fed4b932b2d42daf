#include "base/AnsiText.h"

#include <array>
#include <cstdint>

namespace veltrim::base {
namespace {

// Bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1; the five bytes the
// code page leaves unassigned keep their own code point, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& text, char16_t codePoint) {
  if (codePoint < 0x80) {
    text.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string text;
  text.reserve(ansi.size());
  for (const char c : ansi) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80 && byte < 0xA0) {
      AppendUtf8(text, kHighControlRange[byte - 0x80u]);
    } else {
      AppendUtf8(text, byte);
    }
  }
  return text;
}

}  // namespace veltrim::base
