#include "base/AnsiText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace veltrim::base {
namespace {

// Bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1; the five bytes the
// code page leaves unassigned keep their own code point, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControlRange{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

constexpr char kUnmappable = '?';

// The next code point of text from at (moved past it); nothing for a byte that
// does not start a valid sequence (at moves past that byte alone).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  int following = 0;
  char32_t codePoint = 0;
  if ((lead & 0xE0) == 0xC0) {
    following = 1;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    following = 2;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    following = 3;
    codePoint = lead & 0x07;
  } else {
    return std::nullopt;
  }
  std::size_t next = at;
  for (int i = 0; i < following; ++i, ++next) {
    if (next >= text.size() || (static_cast<std::uint8_t>(text[next]) & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (static_cast<std::uint8_t>(text[next]) & 0x3F);
  }
  at = next;
  return codePoint;
}

char AnsiByte(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return kUnmappable;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view text) {
  std::string ansi;
  ansi.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> codePoint = NextCodePoint(text, at);
    ansi.push_back(codePoint ? AnsiByte(*codePoint) : kUnmappable);
  }
  return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Text in the ASCII range (most of it) is the same in both.
  if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; })) {
    return std::string(ansi);
  }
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
