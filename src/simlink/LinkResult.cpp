/*
 * Looks up a code's text, returning one shared static fallback for any code below 0 or past the
 * table's 16 entries.
 */
#include "simlink/LinkResult.h"

namespace veltrim::simlink {

const std::string& ResultTextIn(const LinkErrorTextTable& texts, std::int32_t code) {
  static const std::string unknown = "Unknown IPC result";
  if (code < 0 || code >= static_cast<std::int32_t>(texts.size())) return unknown;
  return texts[static_cast<std::size_t>(code)];
}

}  // namespace veltrim::simlink
