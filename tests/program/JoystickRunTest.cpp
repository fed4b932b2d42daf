#include "ProgramOnDisplay.h"

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "FocusedWindow.h"
#include "TestPaths.h"
#include "joystick/StickFile.h"

namespace veltrim::test {
namespace {

using JoystickRun = ProgramOnDisplay;

constexpr std::uint32_t kElevator = 0x0BB2;
constexpr std::uint32_t kThrottle1 = 0x088C;
constexpr std::uint32_t kGear = 0x0BE8;

// The stand-in's first journaled write to offset, within a bound.
std::optional<JournalEntry> firstWrite(const SimStandIn& sim, std::uint32_t offset,
                                       std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  do {
    for (const JournalEntry& entry : sim.journal()) {
      if (entry.offset == offset) return entry;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return std::nullopt;
}

constexpr const char* kOneStickOn =
    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=1\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
    "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
    "[Server]\r\nTracking=False\r\n";

// True once the file holds text, within a bound.
bool fileComesToHold(const std::string& path, const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    if (TempFolder::read(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// The real program over a virtual stick whose X axis does nothing yet: the user
// opens its setup dialog from the main window, puts the throttle on the axis and
// presses OK. The axis then drives the throttle, and the stick file keeps it.
TEST_F(JoystickRun, AnAxisAssignedInTheSetupDialogDrivesTheThrottle) {
  TempFolder::write(copy.file("Veltrim.ini"), kOneStickOn);
  joystick::StickAssignment stick;
  for (auto& axis : stick.Axes) axis.NullZone = 40000;
  stick.Axes[0] = {0, 0, false, joystick::kAxisNormal, 1, false, {}};
  const std::string stickFile = copy.file("Cockpits/Default/stick/stick0.cfg");
  ASSERT_TRUE(joystick::WriteStickFile(stickFile, stick));
  const std::string moveAxis = copy.outputs() + "/move-axis";
  const std::string script = copy.outputs() + "/stick.txt";
  TempFolder::write(script, "attach 4 4\nuntil " + moveAxis + "\naxis 0 0 32767   # X to the far right\n");
  ASSERT_NO_FATAL_FAILURE(start({{"VELTRIM_TEST_JOYSTICK_SCRIPT", script}}));

  // From the window's first box (the logging switch) Tab goes to Exit, the
  // joystick switch, the two number boxes and "Stick setup...".
  for (int i = 0; i < 5; ++i) display->pressKey(main, "Tab");
  display->pressKey(main, "space");
  const unsigned long setup = display->waitForWindow("Joystick #1 setup - 4 axes, 4 buttons/switches");
  ASSERT_NE(setup, 0u) << veltrim->output();
  EXPECT_TRUE(display->saveScreenshot(setup, std::string(kScreenshotDir) + "/stick-setup-in-the-program.png"));
  // The keyboard is on the X axis's function list: "t" finds the throttle, Enter is OK.
  display->pressKey(setup, "t");
  display->pressKey(setup, "Return");
  ASSERT_TRUE(fileComesToHold(stickFile, "X-Axis, 49,0,0,0,1,0,33,66,1,1,1,0\r\n")) << TempFolder::read(stickFile);
  EXPECT_FALSE(firstWrite(*sim, kThrottle1, std::chrono::milliseconds(300)).has_value());

  TempFolder::write(moveAxis, "");
  const std::optional<JournalEntry> throttle = firstWrite(*sim, kThrottle1);
  ASSERT_TRUE(throttle.has_value()) << veltrim->output();
  EXPECT_EQ(throttle->bytes, (std::vector<std::uint8_t>{0xFF, 0x3F}));  // 100 %: 16383

  veltrim->requestExit();
  EXPECT_EQ(veltrim->waitForExit(), 0) << veltrim->output();
  EXPECT_TRUE(veltrim->messageBoxes().empty());
}

// The real program with joystick input on, over a virtual stick that the SDL
// layer attaches and moves from a script: the stick's moves and presses reach
// the simulator and the focused window.
TEST_F(JoystickRun, AVirtualStickFliesTheAircraftAndTypesItsKey) {
  TempFolder::write(copy.file("Veltrim.ini"),
                    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=1\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
                    "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
                    "[Server]\r\nTracking=False\r\n");
  // Elevator on Y (inverted), throttle on the slider; button 1 toggles the gear,
  // button 2 types "A".
  joystick::StickAssignment stick;
  for (auto& axis : stick.Axes) axis.NullZone = 40000;
  stick.Axes[1] = {14, 0, false, joystick::kAxisNormal, 1, true, {}};
  stick.Axes[2] = {49, 0, false, joystick::kAxisNormal, 1, false, {}};
  stick.Buttons[0].Function = 64;
  stick.Buttons[1].Function = 1065;
  ASSERT_TRUE(joystick::WriteStickFile(copy.file("Cockpits/Default/stick/stick0.cfg"), stick));

  const std::string pressGear = copy.outputs() + "/press-gear";
  const std::string pressKey = copy.outputs() + "/press-key";
  const std::string script = copy.outputs() + "/stick.txt";
  TempFolder::write(script,
                    "attach 4 4\n"
                    "axis 0 1 -32768   # full forward\n"
                    "axis 0 2 32767    # throttle slider at the top\n"
                    "until " +
                        pressGear +
                        "\n"
                        "button 0 0 1\nwait 1\nbutton 0 0 0\n"
                        "until " +
                        pressKey +
                        "\n"
                        "button 0 1 1\nwait 1\nbutton 0 1 0\n");
  ASSERT_NO_FATAL_FAILURE(start({{"VELTRIM_TEST_JOYSTICK_SCRIPT", script}}));

  // Full forward: 16383 - 32767, written as a 16-bit word.
  const std::optional<JournalEntry> elevator = firstWrite(*sim, kElevator);
  ASSERT_TRUE(elevator.has_value()) << veltrim->output();
  EXPECT_EQ(elevator->bytes, (std::vector<std::uint8_t>{0x00, 0xC0}));
  const std::optional<JournalEntry> throttle = firstWrite(*sim, kThrottle1);
  ASSERT_TRUE(throttle.has_value());
  EXPECT_EQ(throttle->bytes, (std::vector<std::uint8_t>{0xFF, 0x3F}));  // 100 %: 16383

  TempFolder::write(pressGear, "");
  const std::optional<JournalEntry> gear = firstWrite(*sim, kGear);
  ASSERT_TRUE(gear.has_value());
  EXPECT_EQ(gear->bytes, (std::vector<std::uint8_t>{0xFF, 0x3F}));  // down: 16383

  FocusedWindow window(display->name());
  ASSERT_TRUE(window.ready());
  TempFolder::write(pressKey, "");
  const std::vector<SeenEvent> keys = window.collect(2);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[0].press);
  EXPECT_EQ(keys[0].keysym, static_cast<KeySym>(XK_a));
  EXPECT_FALSE(keys[1].press);

  veltrim->requestExit();
  EXPECT_EQ(veltrim->waitForExit(), 0) << veltrim->output();
  EXPECT_NE(TempFolder::read(copy.file("Veltrim.ini")).find("JoysticksOn=1\r\n"), std::string::npos);
}

// Joystick input saved on: the set-up of the first stick at start reads the
// assignment lists, so a missing one ends the program there with its path, before
// the first poll, and nothing is saved. (It used to come on without a word and end
// the program only at the first "Stick setup...".)
TEST(JoystickStart, AMissingAssignmentListEndsTheStartAsJoystickInputComesOn) {
  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"), kOneStickOn);
  joystick::StickAssignment stick;
  stick.Axes[0] = {49, 0, false, joystick::kAxisNormal, 1, false, {}};  // the throttle, were it polled
  ASSERT_TRUE(joystick::WriteStickFile(copy.file("Cockpits/Default/stick/stick0.cfg"), stick));
  const std::string encoders = copy.file("text/encoder.txt");
  std::filesystem::remove(encoders);
  const std::string script = copy.outputs() + "/stick.txt";
  TempFolder::write(script, "attach 4 4\naxis 0 0 32767\n");
  SimStandInOptions simulator;
  simulator.sim = 8;
  simulator.scenario = "demo.sim";
  SimStandIn sim(simulator);

  RunOptions options;
  options.environment["VELTRIM_TEST_JOYSTICK_SCRIPT"] = script;
  VeltrimProcess veltrim(copy, options);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(), std::vector<std::string>{"File error\texclamation\t" + encoders + " not found"});
  EXPECT_EQ(veltrim.window().panel1, "InitJoystick 0");
  EXPECT_FALSE(firstWrite(sim, kThrottle1, std::chrono::milliseconds(0)).has_value());
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kOneStickOn);
}

}  // namespace
}  // namespace veltrim::test
