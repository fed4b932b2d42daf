#pragma once
// Send-keys notation (see KeySender.h) taken apart into the key actions that
// make it up, in X keysyms, before anything is sent.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrim::platform {

struct KeyAction {
  enum class Kind : std::uint8_t {
    Hold,     // press a modifier and keep it down
    Release,  // let a held modifier go
    Key,      // press and release a key, as the key itself (no Shift of its own)
    Type,     // press and release the key that types a character (Shift when it needs it)
    Click,    // press and release a mouse button
  };
  Kind kind;
  std::uint32_t code;  // the keysym, or the button number for Click

  bool operator==(const KeyAction&) const = default;
};

// The actions of text in order, every Hold matched by its Release; nullopt when
// the text is not valid notation (an unknown name, an unclosed brace or
// parenthesis, a modifier with no key after it, a repeat count above
// kMaxKeyRepeat, a character outside ASCII).
std::optional<std::vector<KeyAction>> ParseSendKeys(std::string_view text);

inline constexpr int kMaxKeyRepeat = 255;

}  // namespace veltrim::platform
