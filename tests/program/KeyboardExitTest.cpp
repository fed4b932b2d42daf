#include <gtest/gtest.h>

#include "VeltrimProcess.h"
#include "VirtualDisplay.h"
#include "support/SimStandIn.h"

namespace veltrim::test {
namespace {

// Ctrl+C pressed on the real window ends the program through Exit: the settings are
// written, "Quit" is logged and the end is a clean one.
TEST(KeyboardExit, CtrlCRunsTheExitButtonsShutdown) {
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  VirtualDisplay display;
  SimStandInOptions simulator;
  simulator.sim = 8;
  simulator.scenario = "demo.sim";
  SimStandIn sim(simulator);

  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"),
                    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
                    "IDSoundDevice=0\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
                    "[Server]\r\nTracking=False\r\n");
  RunOptions options;
  options.qtPlatform = "xcb";
  options.environment["DISPLAY"] = display.name();
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(veltrim.waitForWindow([](const frame::WindowState& w) { return w.panel2 == "FS Ready"; }))
      << veltrim.output();
  const unsigned long main = display.waitForWindow("Veltrim 1.0");
  ASSERT_NE(main, 0u);

  display.pressKey(main, "c", "Control_L");
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  EXPECT_EQ(veltrim.window().panel1, "Veltrim close");
  EXPECT_NE(TempFolder::read(copy.file("Veltrim.ini")).find("IDSoundDevice=1\r\n"), std::string::npos);
  EXPECT_TRUE(TempFolder::read(copy.file("log.txt")).ends_with("ready start\r\nQuit\r\n"));
}

}  // namespace
}  // namespace veltrim::test
