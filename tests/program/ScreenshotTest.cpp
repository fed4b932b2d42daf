#include "ProgramOnDisplay.h"
#include "TestPaths.h"

namespace veltrim::test {
namespace {

using Screenshots = ProgramOnDisplay;

// Pictures of the main window and the About window on a real (virtual) X display,
// left in the build tree's "screenshots" folder for people to look at.
TEST_F(Screenshots, MainWindowAndAboutWindow) {
  ASSERT_NO_FATAL_FAILURE(start());
  const std::string folder = kScreenshotDir;
  EXPECT_TRUE(display->saveScreenshot(main, folder + "/main-window.png"));

  // Help > About through the menus' mnemonics, as a user at the keyboard opens it.
  display->pressKey(main, "h", "Alt_L");
  display->pressKey(main, "a");
  const unsigned long about = display->waitForWindow("About Veltrim");
  ASSERT_NE(about, 0u) << veltrim->output();
  EXPECT_TRUE(display->saveScreenshot(about, folder + "/about-window.png"));

  veltrim->requestExit();
  EXPECT_EQ(veltrim->waitForExit(), 0) << veltrim->output();
}

}  // namespace
}  // namespace veltrim::test
