/*
 * Tests the SDL controller layer against scripts of virtual joysticks, then the script parser and
 * player on their own. The fixture writes a script into a temporary folder, and SdlGameControllers
 * is built from its path. Each read of a controller plays the script's next moves. wait N puts the
 * moves after it N reads later, and until holds them back until a file exists.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/fixtures/TempFolder.h"
#include "system/SdlGameControllers.h"
#include "system/VirtualJoystickScript.h"

namespace veltrim::system {
namespace {

// One entry in /proc/self/task for each thread of the process.
std::size_t threadCount() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// The SDL layer playing a script of virtual controllers: SDL's virtual
// joysticks stand in for real ones (this machine has none).
class SdlGameControllersTest : public testing::Test {
 protected:
  // The script the controllers are made with.
  void script(const std::string& text) { test::TempFolder::write(scriptPath, text); }
  test::TempFolder folder;
  // Declared after folder, so folder exists when the path is made.
  const std::string scriptPath = folder.file("moves.txt");
};

TEST_F(SdlGameControllersTest, ReadsAxesButtonsAndHatsIntoTheState) {
  // "attach 6 12 1" gives six axes, twelve buttons and one hat, as the reads below show. Axis
  // values are shifted by 32768: -32768 gives 0, -1 gives 32767, 100 gives 32868.
  script(
      "attach 6 12 1   # a stick\n"
      "attach 2 2\n"
      "axis 0 0 -32768\n"
      "axis 0 1 32767\n"
      "axis 0 2 0\n"
      "axis 0 3 -1\n"
      "axis 0 4 100\n"
      "axis 0 5 -100\n"
      "button 0 11 1\n"
      "hat 0 0 3\n"  // up and right
      "wait 1\n"
      "button 0 11 0\n"
      "axis 1 1 1000\n"
      "until " +
      folder.file("go") +
      "\n"
      "button 0 0 1\n");
  const std::size_t threadsBefore = threadCount();
  SdlGameControllers controllers(scriptPath);
  int count = 0;
  std::string error;
  ASSERT_TRUE(controllers.countAttached(count, error)) << error;
  EXPECT_EQ(count, 2);
  const platform::ControllerHandle stick = controllers.open(0, error);
  const platform::ControllerHandle second = controllers.open(1, error);
  ASSERT_NE(stick, 0u) << error;
  ASSERT_NE(second, 0u) << error;
  // Thread count unchanged after opening both controllers.
  EXPECT_EQ(threadCount(), threadsBefore);  // the program starts no threads, nor does SDL for it

  platform::JoystickState state;
  ASSERT_TRUE(controllers.read(stick, state));
  EXPECT_EQ(state.X, 0);
  EXPECT_EQ(state.Y, 65535);
  EXPECT_EQ(state.Sliders[0], 32768);  // SDL's third axis is the first slider
  EXPECT_EQ(state.Rz, 32767);          // and its fourth Rz
  EXPECT_EQ(state.Z, 32868);
  EXPECT_EQ(state.Rx, 32668);
  // Ry has no axis behind it, since the six axes fill X, Y, the first slider, Rz, Z and Rx.
  EXPECT_EQ(state.Ry, 0);  // lacking: 0
  EXPECT_EQ(state.Buttons[11], platform::kButtonPressed);
  EXPECT_EQ(state.Buttons[0], 0);
  EXPECT_EQ(state.Hats[0], 4500u);
  EXPECT_EQ(state.Hats[1], platform::kHatCentred);

  // wait 1 puts the moves after it at the next read.
  ASSERT_TRUE(controllers.read(stick, state));  // the second read plays the moves after the wait
  EXPECT_EQ(state.Buttons[11], 0);
  ASSERT_TRUE(controllers.read(second, state));
  EXPECT_EQ(state.Y, 33768);
  // The rest waits for its file.
  ASSERT_TRUE(controllers.read(stick, state));
  EXPECT_EQ(state.Buttons[0], 0);
  test::TempFolder::write(folder.file("go"), "");
  ASSERT_TRUE(controllers.read(stick, state));
  EXPECT_EQ(state.Buttons[0], platform::kButtonPressed);

  controllers.closeAll();
  // Once closeAll has run, reading an old handle fails.
  EXPECT_FALSE(controllers.read(stick, state));
}

// Each script must throw VirtualJoystickScriptError whose message is "joystick script " followed
// by the line and reason.
TEST(VirtualJoystickScriptTest, LinesThatCannotBeReadAreNamed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"axis 0 0 5\n", "line 1: no controller attached"},
      {"attach 2 2\naxis 0 2 5\n", "line 2: number out of range"},
      {"attach 2 2\nbutton 0 1 2\n", "line 2: number out of range"},
      {"attach 2 0\nbutton 0 0 1\n", "line 2: the controller has no button"},
      {"attach 2 2\nwait 3\nattach 1 1\n", "line 3: attach after a move"},
      {"attach 2 2\nuntil   \n", "line 2: a path is missing"},
      {"attach 2 2 1 9\n", "line 1: unexpected \"9\""},
      {"jump 3\n", "line 1: unknown command \"jump\""},
      {"attach 9 2\n", "line 1: number out of range"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    try {
      ParseVirtualJoystickScript(text);
      ADD_FAILURE() << "read";
    } catch (const VirtualJoystickScriptError& error) {
      EXPECT_EQ(std::string(error.what()), "joystick script " + reason);
    }
  }
  // Moves come at the reads their waits say.
  const VirtualJoystickScript script =
      ParseVirtualJoystickScript("attach 4 8\n\n# rest\naxis 0 0 7\nwait 2\naxis 0 1 -5\nwait 0\naxis 0 2 1\n");
  VirtualJoystickPlayer player(script.steps);
  std::vector<std::vector<std::int64_t>> applied;
  for (int read = 1; read <= 4; ++read) {
    applied.emplace_back();
    player.read([&applied](const VirtualStep& move) { applied.back().push_back(move.value); });
  }
  EXPECT_EQ(applied, (std::vector<std::vector<std::int64_t>>{{7}, {}, {-5, 1}, {}}));
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace veltrim::system
