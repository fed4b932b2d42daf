/*
 * An empty text counts as blank, since all_of holds over no characters.
 */
#include "base/StatusSink.h"

#include <algorithm>

namespace veltrim::base {

bool IsBlankStatusText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace veltrim::base
