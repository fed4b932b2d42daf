// Key codes of the button table sent through the desktop's key sender to a window
// of the test's own on a virtual display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramObjects.h"
#include "controls/ControlFunctions.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/TestPlatform.h"
#include "system/XTestKeySender.h"

// Xlib last: its macros (None among them) would clash with the names above.
#include "program/FocusedWindow.h"

#include <X11/keysym.h>

namespace veltrim {
namespace {

using test::SeenEvent;

// The button table over the program's objects (not connected: key codes write
// nothing), with the key sender of the display given.
class ButtonTable {
 public:
  explicit ButtonTable(const std::string& displayName) : keys_(displayName) {}

  void Press(std::int16_t code) { functions_.SetButtonValues(code, 1); }

  test::StatusRecorder status;

 private:
  system::XTestKeySender keys_;
  test::TestPlatform platform_;
  app::ProgramObjects objects_{platform_.real(), status, [](const platform::FatalFailure&) {}};
  controls::ControlFunctions functions_{controls::ControlContext{
      objects_.link, objects_.controlsWriter, objects_.engineWriter, objects_.optionsWriter, objects_.autopilotWriter,
      objects_.radioWriter, objects_.aircraft, objects_.start, status, keys_}};
};

using ButtonKeysOnDisplayTest = test::FocusedWindowTest;

TEST_F(ButtonKeysOnDisplayTest, AKeyCodeReachesTheFocusedWindowWithItsModifiers) {
  ButtonTable buttons(display_->name());
  buttons.Press(2065);  // Shift + A
  buttons.Press(3112);  // Ctrl + F1
  const std::vector<SeenEvent> expected = {
      {true, XK_Shift_L, 0, false},       {true, XK_a, ShiftMask, false},
      {false, XK_a, ShiftMask, false},    {false, XK_Shift_L, ShiftMask, false},
      {true, XK_Control_L, 0, false},     {true, XK_F1, ControlMask, false},
      {false, XK_F1, ControlMask, false}, {false, XK_Control_L, ControlMask, false},
  };
  EXPECT_EQ(window_->collect(expected.size()), expected);
  EXPECT_TRUE(window_->allKeysUp());
  EXPECT_TRUE(buttons.status.entries.empty());
}

TEST_F(ButtonKeysOnDisplayTest, WithoutADisplayTheKeyIsReportedAndNothingSent) {
  // A name that names no display at all.
  ButtonTable buttons("not-a-display");
  buttons.Press(2065);
  EXPECT_EQ(buttons.status.last(2), "SetButtonValues Invalid procedure call or argument");
  EXPECT_TRUE(window_->quiet());
}

}  // namespace
}  // namespace veltrim
