#include "windows/KeyCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrim::windows {
namespace {

struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  int code;  // 0: not captured
};

TEST(KeyCaptureTest, QtKeysBecomeKeyCodes) {
  const std::vector<KeyCase> cases = {
      {Qt::Key_A, Qt::NoModifier, 1065},
      {Qt::Key_Z, Qt::ShiftModifier, 2090},
      {Qt::Key_5, Qt::AltModifier, 5053},
      {Qt::Key_F16, Qt::NoModifier, 1127},
      // A modifier key going down is held with itself.
      {Qt::Key_Shift, Qt::NoModifier, 2016},
      {Qt::Key_Control, Qt::ShiftModifier, 4017},
      {Qt::Key_Alt, Qt::NoModifier, 5018},
      // Shift+Tab comes as its own key.
      {Qt::Key_Backtab, Qt::ShiftModifier, 2009},
      // Keypad digits, operators and Enter; the navigation keys of the keypad are
      // the ordinary ones.
      {Qt::Key_0, Qt::KeypadModifier, 1096},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 1106},
      {Qt::Key_Period, Qt::KeypadModifier, 1110},
      {Qt::Key_Slash, Qt::KeypadModifier, 1111},
      {Qt::Key_Enter, Qt::KeypadModifier, 1108},
      {Qt::Key_Home, Qt::KeypadModifier, 1036},
      // Punctuation, and the shifted characters back on their keys.
      {Qt::Key_Semicolon, Qt::NoModifier, 1186},
      {Qt::Key_Colon, Qt::ShiftModifier, 2186},
      {Qt::Key_BraceRight, Qt::ShiftModifier, 2221},
      {Qt::Key_QuoteDbl, Qt::ShiftModifier, 2222},
      {Qt::Key_ParenRight, Qt::ShiftModifier, 2048},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 2056},
      {Qt::Key_AsciiTilde, Qt::ShiftModifier, 2192},
      // Keys without a virtual-key number are not captured.
      {Qt::Key_Meta, Qt::MetaModifier, 0},
      {Qt::Key_VolumeUp, Qt::NoModifier, 0},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.code);
    const auto captured = CaptureKey(c.qtKey, c.modifiers);
    EXPECT_EQ(captured ? KeyCodeOf(*captured) : 0, c.code);
  }
}

}  // namespace
}  // namespace veltrim::windows
