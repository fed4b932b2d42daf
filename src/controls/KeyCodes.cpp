/*
 * Converts between key codes and their modifier mask and virtual-key number. It also turns a key
 * code into the text the setup dialogs show or into the key-stroke text for a KeySender. Both
 * texts decode the code the same way and use the same prefix table. They differ in which prefix
 * column they take and in whether the key name is put in braces.
 */
#include "controls/KeyCodes.h"

#include <array>
#include <string_view>

#include "base/AnsiText.h"
#include "base/NumericRules.h"
#include "platform/VirtualKeys.h"

namespace veltrim::controls {
namespace {

struct ModifierPrefix {
  std::int16_t mask;
  std::string_view display;
  std::string_view keystroke;
};

// Taken by the first row whose modifiers are all held, so Shift is left out when
// Ctrl and Alt are both held.
constexpr std::array<ModifierPrefix, 7> kPrefixes{{
    {kAltMask | kCtrlMask, "Ctrl-Alt-", "^%"},
    {kAltMask | kShiftMask, "Shft-Alt-", "+%"},
    {kAltMask, "Alt-", "%"},
    {kCtrlMask | kShiftMask, "Ctrl-Shft-", "^+"},
    {kShiftMask, "Shft-", "+"},
    {kCtrlMask, "Ctrl-", "^"},
    {0, "", ""},
}};

const ModifierPrefix& PrefixOf(std::int16_t modifiers) {
  for (const ModifierPrefix& row : kPrefixes) {
    // A row matches when all of its mask bits are held. With modifiers 7, the Ctrl-Alt row comes
    // first and wins, so no Shft- appears. Mask 0 matches any modifiers.
    if ((modifiers & row.mask) == row.mask) return row;
  }
  return kPrefixes.back();
}

}  // namespace

std::int16_t EncodeKeyCode(std::int16_t modifiers, std::int16_t vk) {
  // Shift+Alt (5) with vk 40 gives 1000 x 6 + 40 = 6040.
  return num::toInteger(1000.0 * (modifiers + 1) + vk);
}

KeyCodeParts DecodeKeyCode(std::int16_t code) {
  // 6040 / 1000 = 6.04, whose whole part 6 gives modifiers 5. Code 65 gives 0.065, whose whole
  // part 0 gives modifiers -1.
  const std::int16_t modifiers = num::toInteger(num::intPart(code / 1000.0) - 1);
  // The thousands are a 16-bit product, as the field that holds them.
  const std::int16_t thousands = num::toInteger(1000.0 * modifiers);
  // 6040 - 5000 - 1000 = 40. For 65, thousands is -1000, so the vk comes out as 65 - (-1000) -
  // 1000 = 65.
  return {modifiers, num::toInteger(static_cast<double>(code) - thousands - 1000)};
}

// 1000 itself (mask 0, vk 0) is not a key code, so kLowestKeyCode is 1001.
bool IsKeyCode(std::int32_t functionCode) { return functionCode > 1000; }

std::string KeyName(std::int16_t vk) {
  // Named keys are looked up first, so their numbers skip the 0 to 255 check below.
  if (const platform::VirtualKey* key = platform::findVirtualKey(vk)) return std::string(key->name);
  if (vk < 0 || vk > 255) num::raise(num::ErrorCode::InvalidProcedureCall);
  const char character = static_cast<char>(static_cast<unsigned char>(vk));
  // The number is taken as one byte of ANSI text and converted to UTF-8.
  return base::AnsiToUtf8(std::string_view(&character, 1));
}

std::string KeyCodeToDisplayText(std::int16_t code) {
  const KeyCodeParts parts = DecodeKeyCode(code);
  return std::string(PrefixOf(parts.modifiers).display) + KeyName(parts.vk);
}

std::string KeyCodeToSendKeys(std::int16_t code) {
  const KeyCodeParts parts = DecodeKeyCode(code);
  return std::string(PrefixOf(parts.modifiers).keystroke) + "{" + KeyName(parts.vk) + "}";
}

void SendKeyCode(platform::KeySender& keys, std::int16_t code) {
  // sendKeys reports failure through its result, which is turned into InvalidProcedureCall here.
  if (!keys.sendKeys(KeyCodeToSendKeys(code))) {
    num::raise(num::ErrorCode::InvalidProcedureCall);
  }
}

}  // namespace veltrim::controls
