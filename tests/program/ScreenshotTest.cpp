#include <gtest/gtest.h>

#include <thread>

#include "TestPaths.h"
#include "VeltrimProcess.h"
#include "VirtualDisplay.h"
#include "support/SimStandIn.h"

namespace veltrim::test {
namespace {

// Pictures of the main window and the About window on a real (virtual) X display,
// left in the build tree's "screenshots" folder for people to look at.
TEST(Screenshots, MainWindowAndAboutWindow) {
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  VirtualDisplay display;
  SimStandInOptions simulator;
  simulator.sim = 8;
  simulator.scenario = "demo.sim";
  SimStandIn sim(simulator);

  ProgramCopy copy;
  RunOptions options;
  options.qtPlatform = "xcb";
  options.environment["DISPLAY"] = display.name();
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(veltrim.waitForWindow([](const frame::WindowState& w) { return w.panel2 == "FS Ready"; }))
      << veltrim.output();

  const unsigned long main = display.waitForWindow("Veltrim 1.0");
  ASSERT_NE(main, 0u);
  const std::string folder = kScreenshotDir;
  EXPECT_TRUE(display.saveScreenshot(main, folder + "/main-window.png"));

  // Help > About through the menus' mnemonics, as a user at the keyboard opens it.
  display.pressKey(main, "h", "Alt_L");
  display.pressKey(main, "a");
  const unsigned long about = display.waitForWindow("About Veltrim");
  ASSERT_NE(about, 0u) << veltrim.output();
  EXPECT_TRUE(display.saveScreenshot(about, folder + "/about-window.png"));

  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
}

}  // namespace
}  // namespace veltrim::test
