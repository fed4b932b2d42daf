// Pictures of the stick setup dialogs as real windows on a virtual X display,
// left in the build tree's "screenshots" folder for people to look at. The
// dialogs are shown by this test program itself, over a stick of its own.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestPaths.h"
#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/doubles/StickDoubles.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/VirtualDisplay.h"
#include "windows/ExtraButtonsDialog.h"
#include "windows/ResponseCurveDialog.h"
#include "windows/StickDialogs.h"

namespace veltrim::test {
namespace {

// The display this test program shows its windows on, started before the
// program's one QApplication and kept for the life of the process.
VirtualDisplay* ProgramDisplay() {
  static std::unique_ptr<VirtualDisplay> display = [] {
    auto started = std::make_unique<VirtualDisplay>();
    setenv("DISPLAY", started->name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    EnsureQtApplication();
    return started;
  }();
  return display.get();
}

class DialogScreenshots : public testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    if (QApplication::instance() != nullptr && QApplication::platformName() != "xcb") {
      GTEST_SKIP() << "this process already shows its windows elsewhere";
    }
    display = ProgramDisplay();
    std::filesystem::copy(std::string(kProgramDir) + "/text", folder.path() + "/text");
    std::filesystem::create_directories(folder.path() + "/Cockpits/Default/stick");
    TempFolder::write(joystick::StickFilePath(folder.path() + "/Cockpits/Default/", 0),
                      "X-Axis, 13,0,1,0,1,0,33,66,1,1,1,0\r\nY-Axis, 14,0,1,0,1,0,33,66,1,1,1,1\r\n"
                      "Z-Axis, 49,0,0,0,1,0,33,66,1,1,1,0\r\nR-Axis, 16,0,0,0,1,0,50,0,0.01,0,0,0\r\n"
                      "Button-1,64,0,1\r\nButton-2,3065,0,1\r\nButton-3,46,0,1\r\nButton-4,107,0,1\r\n"
                      "Button-5,84\r\nButton-6,137\r\nButton-7,111\r\nButton-8,105\r\nButton-9,161\r\n"
                      "Button-10,233\r\nButton-11,234\r\nButton-12,22\r\nButton-13,29\r\nButton-14,23\r\n"
                      "Button-15,34\r\n");
    controllers.attach(1);
    std::string error;
    stick = std::make_unique<joystick::Stick>(
        joystick::StickServices{controllers, clock, events, pollPeriod, separator}, controllers.open(0, error),
        joystick::ReadStickFile(joystick::StickFilePath(folder.path() + "/Cockpits/Default/", 0)));
    owner = std::make_unique<QWidget>();
    dialogs = std::make_unique<windows::StickDialogs>(*owner, windows::DialogServices{boxes, end.fatalHandler(boxes)});
    lists = joystick::ReadAssignmentLists(folder.path(), end.fatalHandler(boxes));
    dialogs->Open(*stick, folder.path() + "/Cockpits/Default/", lists);
    dialog = dialogs->DialogOf(0);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  }

  // A picture of the window once everything in it is drawn.
  void picture(QWidget& window, const std::string& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    EXPECT_TRUE(display->saveScreenshot(window.winId(), std::string(kScreenshotDir) + "/" + name)) << name;
  }

  VirtualDisplay* display = nullptr;
  TempFolder folder;
  ScriptedGameControllers controllers;
  ManualClock clock;
  MessageRecorder boxes;
  StickEventRecorder events;
  EndRecorder end;
  float pollPeriod = 0;
  const std::string separator = ".";  // the regional decimal separator
  std::unique_ptr<joystick::Stick> stick;
  std::unique_ptr<QWidget> owner;
  joystick::AssignmentLists lists;
  std::unique_ptr<windows::StickDialogs> dialogs;
  windows::StickSetupDialog* dialog = nullptr;
};

// Both tab titles are pictures of 191 x 32 pixels. They used to show cut to 160
// pixels, and the second tab ran past the dialog's right edge.
TEST_F(DialogScreenshots, StickSetupBothPagesAndButtons5To15) {
  const QTabBar* tabs = dialog->ControlsForTests().SSTab1->tabBar();
  const QSize title(191, 32);
  EXPECT_EQ(tabs->iconSize(), title);
  EXPECT_TRUE(dialog->ControlsForTests().SSTab1->rect().contains(tabs->geometry()));
  const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
  for (int i = 0; i < tabs->count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tabs->tabIcon(i).availableSizes(), QList<QSize>{title});
    const QRect tab(tabs->mapTo(dialog, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
    EXPECT_TRUE(dialog->rect().contains(tab)) << tab.x() << "+" << tab.width() << " in " << dialog->width();
    EXPECT_GE(tab.width(), title.width() + padding);
    EXPECT_GE(tab.height(), title.height());
  }

  controllers.states[0].X = 2 * 20000;
  controllers.press(0, 2);
  stick->PollStick();
  picture(*dialog, "stick-setup-axes.png");

  dialog->ControlsForTests().SSTab1->setCurrentIndex(1);
  picture(*dialog, "stick-setup-buttons.png");

  dialog->ControlsForTests().cmdMore->click();
  picture(dialog->ExtraButtons(), "stick-buttons-5-15.png");
  dialog->ExtraButtons().ControlsForTests().cmdOK->click();
}

TEST_F(DialogScreenshots, ResponseCurveBothModes) {
  controllers.states[0].Y = 2 * 24000;
  stick->PollStick();
  dialog->ControlsForTests().optAxes[1]->click();
  dialog->ControlsForTests().cmdSens->click();
  windows::ResponseCurveDialog* editor = dialog->CurveEditor();
  ASSERT_NE(editor, nullptr);
  picture(*editor, "response-curve-linear.png");
  editor->ControlsForTests().cmdCancel->click();

  dialog->ControlsForTests().optAxes[3]->click();  // the R axis holds a parabola
  dialog->ControlsForTests().cmdSens->click();
  editor = dialog->CurveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Mode(), windows::ResponseCurveDialog::CurveMode::SecondDegree);
  picture(*editor, "response-curve-2nd-degree.png");
  editor->ControlsForTests().cmdCancel->click();
}

}  // namespace
}  // namespace veltrim::test
