/*
 * Escapes one byte at a time, copying a kept byte and writing any other as four characters.
 */
#include "LogText.h"

namespace veltrim::track {

std::string EscapedForLog(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && byte != '\\') {
      escaped += c;
      continue;
    }
    escaped += "\\x";
    // High four bits first: a newline, 0x0a, becomes "\x0a".
    escaped += kDigits[byte >> 4];
    escaped += kDigits[byte & 0x0F];
  }
  return escaped;
}

}  // namespace veltrim::track
