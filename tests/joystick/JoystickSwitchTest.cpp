/*
 * Tests the joystick switch's click handler against a double of the window's controls, scripted
 * game controllers and recording service doubles. Each test sets the check box through switchTo,
 * which acts like a user click: it sets the checked state, then calls chkStick_Click. Before any
 * test runs, the fixture writes four default stick files into a temporary cockpit folder.
 * ControlsDouble records each count it is shown and the setup-enabled flag. When unchecked, it
 * calls the switch's click handler again, so a switch that turns itself off also runs its off
 * path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "joystick/JoystickInput.h"
#include "joystick/JoystickSwitch.h"
#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/doubles/StickDoubles.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::joystick {
namespace {

// The window's joystick controls: unchecking the switch reports it again, as the
// check box's change does.
class ControlsDouble final : public JoystickControls {
 public:
  bool JoysticksChecked() const override { return checked; }
  void UncheckJoysticks() override {
    // Returning when already unchecked stops the repeated click from looping, and clearing checked
    // first makes that click take the off path.
    if (!checked) return;
    checked = false;
    joystickSwitch->chkStick_Click();
  }
  std::int16_t StickCount() const override { return count; }
  std::uint32_t PollingMs() const override { return pollingMs; }
  void ShowDetectedStickCount(std::int16_t detected) override {
    // The shown count also becomes the count, so later StickCount reads see the lowered value.
    count = detected;
    shownCounts.push_back(detected);
  }
  void EnableStickSetup(bool enabled) override { setupEnabled = enabled; }

  JoystickSwitch* joystickSwitch = nullptr;
  bool checked = false;
  std::int16_t count = 1;
  std::uint32_t pollingMs = 20;
  bool setupEnabled = false;
  std::vector<std::int16_t> shownCounts;
};

class JoystickSwitchTest : public testing::Test {
 protected:
  JoystickSwitchTest() {
    std::filesystem::create_directories(folder.path() + "/stick");
    // Gives sticks 0 to 3 a default assignment file in the cockpit folder before any test switches
    // input on.
    for (int n = 0; n < 4; ++n) {
      EXPECT_TRUE(WriteStickFile(StickFilePath(folder.path() + "/", n), StickAssignment{}));
    }
    // The double needs the switch's address to report an uncheck, so it is wired after
    // construction.
    controls.joystickSwitch = &joystickSwitch;
  }
  void switchTo(bool on) {
    controls.checked = on;
    joystickSwitch.chkStick_Click();
  }

  test::TempFolder folder;
  // Ends in a slash because StickFilePath appends its stick subfolder directly.
  const std::string cockpitFolder = folder.path() + "/";
  test::ScriptedGameControllers controllers;
  test::ManualClock clock;
  test::MessageRecorder messages;
  test::StatusRecorder status;
  test::StickEventRecorder events;
  test::ManualPollTimers timers;
  test::EndRecorder ends;
  const std::string separator = ".";  // the event text's decimal separator
  // Members are built in declaration order, so every double exists before sticks refers to it, and
  // sticks before joystickSwitch.
  JoystickInput sticks{{controllers, clock, messages, status, events, timers, separator, ends.fatalHandler(messages)},
                       cockpitFolder,
                       test::kShippedFilesDir};
  ControlsDouble controls;
  JoystickSwitch joystickSwitch{sticks, controls};
};

TEST_F(JoystickSwitchTest, OnSetsUpAndPollsTheSticksBelowTheCountAndOffDropsThem) {
  // Three attached with a count of 2: all three are set up, two timers poll at the controls' 20
  // ms, and no count is shown.
  controllers.attach(3);
  controls.count = 2;
  switchTo(true);
  EXPECT_TRUE(controls.setupEnabled);
  EXPECT_EQ(sticks.SetUpCount(), 3);
  ASSERT_EQ(timers.running.size(), 2u);
  EXPECT_EQ(timers.running.at(0).intervalMs, 20u);
  EXPECT_TRUE(controls.shownCounts.empty());

  switchTo(false);
  EXPECT_FALSE(controls.setupEnabled);
  EXPECT_TRUE(timers.running.empty());
  EXPECT_EQ(sticks.StickForms(0), nullptr);
}

// More asked for than attached: the count follows the sticks found and input
// stays on.
TEST_F(JoystickSwitchTest, FewerSticksThanTheCountLowerTheShownCount) {
  controllers.attach(2);
  controls.count = 4;
  switchTo(true);
  EXPECT_TRUE(controls.checked);
  EXPECT_EQ(controls.shownCounts, std::vector<std::int16_t>{2});
  EXPECT_EQ(timers.running.size(), 2u);
  EXPECT_TRUE(controls.setupEnabled);
}

// Nothing attached: the switch goes off again, and its report drops what there is.
TEST_F(JoystickSwitchTest, WithoutSticksTheSwitchGoesOffAgain) {
  // No controllers are attached here.
  switchTo(true);
  EXPECT_FALSE(controls.checked);
  EXPECT_FALSE(controls.setupEnabled);
  EXPECT_TRUE(timers.running.empty());
  EXPECT_EQ(status.last(1), "No input devices available");
}

}  // namespace
}  // namespace veltrim::joystick
