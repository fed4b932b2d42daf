#include "ProgramOnDisplay.h"

namespace veltrim::test {
namespace {

using KeyboardExit = ProgramOnDisplay;

// Ctrl+C pressed on the real window ends the program through Exit: the settings are
// written, "Quit" is logged and the end is a clean one.
TEST_F(KeyboardExit, CtrlCRunsTheExitButtonsShutdown) {
  TempFolder::write(copy.file("Veltrim.ini"),
                    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
                    "IDSoundDevice=0\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
                    "[Server]\r\nTracking=False\r\n");
  ASSERT_NO_FATAL_FAILURE(start());
  display->pressKey(main, "c", "Control_L");
  EXPECT_EQ(veltrim->waitForExit(), 0) << veltrim->output();
  EXPECT_EQ(veltrim->window().panel1, "Veltrim close");
  EXPECT_NE(TempFolder::read(copy.file("Veltrim.ini")).find("IDSoundDevice=1\r\n"), std::string::npos);
  EXPECT_TRUE(TempFolder::read(copy.file("log.txt")).ends_with("ready start\r\nQuit\r\n"));
}

}  // namespace
}  // namespace veltrim::test
