#pragma once
// Key codes: a key combination stored where a button's function code goes,
// 1000 x (modifier mask + 1) + the Windows virtual-key number, so every key code
// is above 1000. The mask holds 1 Shift, 2 Ctrl, 4 Alt.
//
// The functions below have no error trap of their own: an error reaches the
// caller's.
#include <cstdint>
#include <string>

#include "platform/KeySender.h"

namespace veltrim::controls {

inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;
inline constexpr std::int16_t kLowestKeyCode = 1001;

struct KeyCodeParts {
  std::int16_t modifiers;  // -1 for codes below 1000: every modifier bit set
  std::int16_t vk;
};

// Overflow when the code does not fit a 16-bit field.
std::int16_t EncodeKeyCode(std::int16_t modifiers, std::int16_t vk);
// Not checked to be a key code; Overflow for codes below -31000, whose
// arithmetic leaves the 16-bit range.
KeyCodeParts DecodeKeyCode(std::int16_t code);

bool IsKeyCode(std::int32_t functionCode);

// The key's name ("F1", "DOWN ARROW", "GREY + "), else the one-character text of
// its number in the Windows-1252 code page ("A", "["). Invalid procedure call
// for numbers outside 0 to 255.
std::string KeyName(std::int16_t vk);

// "Shft-Alt-DOWN ARROW": the text the setup dialogs show.
std::string KeyCodeToDisplayText(std::int16_t code);

// "+%{DOWN ARROW}": the key-stroke text for the key sender.
std::string KeyCodeToSendKeys(std::int16_t code);

// Sends the key-stroke text of code through keys to the focused window; Invalid
// procedure call when the key sender cannot send it (then nothing is sent).
void SendKeyCode(platform::KeySender& keys, std::int16_t code);

}  // namespace veltrim::controls
