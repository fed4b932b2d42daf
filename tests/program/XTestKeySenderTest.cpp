/*
 * Checks that the XTest key sender turns key text into the X events a focused test window
 * receives. Each test sends one text on the fixture's display and collects a set number of events
 * from window_. It then checks their order, their keysyms, the modifier state each carried, and
 * that every key ended up released.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program/FocusedWindow.h"
#include "system/XTestKeySender.h"

namespace veltrim {
namespace {

using system::XTestKeySender;
using test::SeenEvent;

using XTestKeySenderTest = test::FocusedWindowTest;

TEST_F(XTestKeySenderTest, ModifiersWrapTheKeyAndAreLetGo) {
  XTestKeySender sender(display_->name());
  // "+" stands for Shift and "%" for Alt, each going down in that order before the key. The key's
  // release is the first event after the three presses; the two modifier releases follow it in an
  // order the test does not check.
  ASSERT_TRUE(sender.sendKeys("+%{DOWN ARROW}"));
  const std::vector<SeenEvent> seen = window_->collect(6);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].keysym, static_cast<KeySym>(XK_Shift_L));
  EXPECT_EQ(seen[1].keysym, static_cast<KeySym>(XK_Alt_L));
  EXPECT_EQ(seen[2].keysym, static_cast<KeySym>(XK_Down));
  EXPECT_TRUE(seen[2].press);
  EXPECT_NE(seen[2].state & ShiftMask, 0u);
  EXPECT_NE(seen[2].state & Mod1Mask, 0u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(seen[i].press) << i;
  for (std::size_t i = 3; i < 6; ++i) EXPECT_FALSE(seen[i].press) << i;
  EXPECT_EQ(seen[3].keysym, static_cast<KeySym>(XK_Down));
  EXPECT_TRUE(window_->allKeysUp());
}

TEST_F(XTestKeySenderTest, KeysOfKeyCodesAndTypedCharacters) {
  XTestKeySender sender(display_->name());
  // A braced letter is its key without Shift; a plain capital types with Shift.
  ASSERT_TRUE(sender.sendKeys("{A}^{F1}{GREY + }B"));
  // Twelve events: a press and a release for each of the four plain keys, plus a press and a
  // release for Control and for Shift.
  const std::vector<SeenEvent> seen = window_->collect(12);
  // The state is the set of modifiers held when an event was made. Control's own press therefore
  // carries 0 and its release carries ControlMask; a braced "{A}" gives a lowercase a with no
  // Shift; "{GREY + }" is the keypad plus key.
  const std::vector<SeenEvent> expected = {
      {true, XK_a, 0, false},
      {false, XK_a, 0, false},
      {true, XK_Control_L, 0, false},
      {true, XK_F1, ControlMask, false},
      {false, XK_F1, ControlMask, false},
      {false, XK_Control_L, ControlMask, false},
      {true, XK_KP_Add, 0, false},
      {false, XK_KP_Add, 0, false},
      {true, XK_Shift_L, 0, false},
      {true, XK_b, ShiftMask, false},
      {false, XK_b, ShiftMask, false},
      {false, XK_Shift_L, ShiftMask, false},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(window_->allKeysUp());
}

TEST_F(XTestKeySenderTest, MouseButtonNamesClick) {
  XTestKeySender sender(display_->name());
  ASSERT_TRUE(sender.sendKeys("{LEFT MOUSE}"));
  // For a button event the keysym field holds the button number, so the left button shows as 1,
  // pressed and then released.
  const std::vector<SeenEvent> seen = window_->collect(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].button && seen[0].press && seen[0].keysym == 1);
  EXPECT_TRUE(seen[1].button && !seen[1].press && seen[1].keysym == 1);
}

TEST_F(XTestKeySenderTest, InvalidTextSendsNothing) {
  XTestKeySender sender(display_->name());
  // The first key is valid: nothing of it may go out before the error is found.
  EXPECT_FALSE(sender.sendKeys("a{NO SUCH KEY}"));
  // The whole text is checked before anything goes out, so the valid "a" in front of the bad name
  // must not reach the window either.
  EXPECT_TRUE(window_->quiet());
}

TEST(XTestKeySenderWithoutDisplayTest, ReportsFailure) {
  // DISPLAY is copied before it is unset, so that it can be put back for later tests in the same
  // process.
  const char* previous = std::getenv("DISPLAY");
  const std::string kept = previous != nullptr ? previous : "";
  unsetenv("DISPLAY");
  // A default-constructed sender finds no display to open, so its sendKeys must report failure
  // rather than send.
  XTestKeySender sender;
  EXPECT_FALSE(sender.sendKeys("{A}"));
  if (previous != nullptr) setenv("DISPLAY", kept.c_str(), 1);
}

}  // namespace
}  // namespace veltrim
