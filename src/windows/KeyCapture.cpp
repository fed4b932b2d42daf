/*
 * Maps a Qt key and its modifier set to a virtual-key number and a Shift/Ctrl/Alt mask. Letters,
 * digits and function keys are computed from ranges. Other keys are looked up in tables, and the
 * order of the lookups decides the keys that Qt reports alike for different physical keys.
 */
#include "windows/KeyCapture.h"

#include <QKeyEvent>
#include <array>
#include <utility>

#include "controls/KeyCodes.h"

namespace veltrim::windows {
namespace {

// Virtual-key numbers of the keys that are not letters, digits or function keys.
constexpr std::array<std::pair<int, std::int16_t>, 61> kNamedQtKeys{{
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 108},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Print, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_SysReq, 42},
    // The punctuation keys of a US keyboard, unshifted and shifted.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // The shifted digits.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
}};

// The remaining shifted digits share their Qt keys with keypad operators.
constexpr std::array<std::pair<int, std::int16_t>, 3> kShiftedDigitsBesideKeypad{{
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
}};

// Consulted only when the keypad flag is set, and before the other tables, so keypad operators win
// over the punctuation and shifted-digit entries that share their Qt keys.
constexpr std::array<std::pair<int, std::int16_t>, 6> kKeypadOperators{{
    {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},
    {Qt::Key_Slash, 111},
}};

constexpr std::int16_t kFirstNumpadDigit = 96;
constexpr std::int16_t kF1 = 112;
constexpr int kFunctionKeys = 16;

template <std::size_t N>
std::optional<std::int16_t> lookUp(const std::array<std::pair<int, std::int16_t>, N>& table, int qtKey) {
  // Linear search; the first matching entry wins.
  for (const auto& [key, vk] : table) {
    if (key == qtKey) return vk;
  }
  return std::nullopt;
}

std::optional<std::int16_t> virtualKeyOf(int qtKey, bool keypad) {
  // Qt's letter keys carry the uppercase ASCII codes, which the virtual-key numbers share, so they
  // pass through unchanged.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::int16_t>(qtKey);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    const int digit = qtKey - Qt::Key_0;
    // Example: Key_5 gives '5' from the main row, and 96 + 5 = 101 with the keypad flag.
    return static_cast<std::int16_t>(keypad ? kFirstNumpadDigit + digit : '0' + digit);
  }
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    // Example: Key_F3 gives 112 + 2 = 114. Function keys past F16 get no number.
    return static_cast<std::int16_t>(kF1 + (qtKey - Qt::Key_F1));
  }
  if (keypad) {
    if (const auto vk = lookUp(kKeypadOperators, qtKey)) return vk;
  }
  if (const auto vk = lookUp(kNamedQtKeys, qtKey)) return vk;
  // Example: Key_Asterisk gives 106 with the keypad flag and '8' without; Key_Plus gives 107 on
  // the keypad and 187 otherwise.
  return lookUp(kShiftedDigitsBesideKeypad, qtKey);
}

std::int16_t maskOf(Qt::KeyboardModifiers modifiers, int qtKey) {
  std::int16_t mask = 0;
  // Backtab is what Qt reports for Shift+Tab, so it always carries the Shift bit.
  if (modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Shift || qtKey == Qt::Key_Backtab) {
    mask |= controls::kShiftMask;
  }
  if (modifiers.testFlag(Qt::ControlModifier) || qtKey == Qt::Key_Control) mask |= controls::kCtrlMask;
  // AltGr counts as Alt, matching its shared entry in the named-key table.
  if (modifiers.testFlag(Qt::AltModifier) || qtKey == Qt::Key_Alt || qtKey == Qt::Key_AltGr) {
    mask |= controls::kAltMask;
  }
  return mask;
}

}  // namespace

std::optional<CapturedKey> CaptureKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad flag only chooses the table and adds nothing to the mask. Example: Ctrl+Shift+A
  // gives vk 'A' with kShiftMask | kCtrlMask.
  const auto vk = virtualKeyOf(qtKey, modifiers.testFlag(Qt::KeypadModifier));
  if (!vk) return std::nullopt;
  return CapturedKey{*vk, maskOf(modifiers, qtKey)};
}

std::optional<CapturedKey> CaptureKey(const QKeyEvent& event) { return CaptureKey(event.key(), event.modifiers()); }

std::int16_t KeyCodeOf(const CapturedKey& key) { return controls::EncodeKeyCode(key.modifiers, key.vk); }

}  // namespace veltrim::windows
