// "Stick setup..." of the main window and the setup dialogs of the sticks that
// joystick input set up.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/fixtures/FrameFixture.h"

namespace veltrim::test {
namespace {

class StickSetupTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    std::filesystem::create_directories(cockpit("Default") + "/stick");
    for (int n = 0; n < 2; ++n) TempFolder::write(stickFile(n), kStickFile);
    controllers.attach(2);
    ASSERT_TRUE(runInit());
    form->ControlsForTests().chkStick->setChecked(true);  // both sticks set up
  }
  std::string stickFile(int n) const { return joystick::StickFilePath(cockpit("Default") + "/", n); }
  windows::StickSetupDialog* dialogOf(int n) { return program->stickDialogs().DialogOf(n); }
  // Chooses stick row (0 for "1") and presses "Stick setup...".
  void openStick(int row) {
    form->ControlsForTests().cboStick->setCurrentIndex(row);
    QTest::mouseClick(form->ControlsForTests().cmdStick, Qt::LeftButton);
  }

  static constexpr const char* kStickFile =
      "X-Axis, 13,0,0,0,1,0,33,66,1,1,1,0\r\nY-Axis, 14,0,0,0,1,0,33,66,1,1,1,0\r\n"
      "Z-Axis, 0,0,0,0,1,0,33,66,1,1,1,0\r\nR-Axis, 16,0,0,0,1,0,33,66,1,1,1,0\r\n"
      "Button-1,84,0,1\r\nButton-2,64,0,1\r\nButton-3,46,0,1\r\nButton-4,107,0,1\r\n"
      "Button-5,0\r\nButton-6,0\r\nButton-7,0\r\nButton-8,0\r\nButton-9,0\r\nButton-10,0\r\n"
      "Button-11,0\r\nButton-12,0\r\nButton-13,0\r\nButton-14,0\r\nButton-15,0\r\n";
  void ChooseServices(TestPlatform& platform) override { platform.gameControllers = &controllers; }
  ScriptedGameControllers controllers;
};

TEST_F(StickSetupTest, StickSetupOpensTheChosenSticksDialog) {
  ASSERT_TRUE(form->ControlsForTests().cmdStick->isEnabled());
  openStick(1);
  windows::StickSetupDialog* second = dialogOf(1);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->windowTitle().toStdString(), "Joystick #2 setup - 4 axes, 4 buttons/switches");
  EXPECT_EQ(dialogOf(0), nullptr);
  // Its lists are the shipped ones.
  EXPECT_EQ(second->ControlsForTests().cboAxes->currentText().toStdString(), "Ailerons");

  // Shown again it is the same dialog, with what was edited in it.
  second->ControlsForTests().cboAxes->setFocus();
  QTest::keyClick(second->ControlsForTests().cboAxes, Qt::Key_Down);
  const std::int16_t edited = second->Assignment().Axes[0].Function;
  QTest::mouseClick(second->ControlsForTests().cmdCancel, Qt::LeftButton);
  openStick(1);
  EXPECT_EQ(dialogOf(1), second);
  EXPECT_EQ(second->Assignment().Axes[0].Function, edited);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(StickSetupTest, SwitchingJoystickInputOffClosesTheDialogsWithoutSaving) {
  openStick(0);
  windows::StickSetupDialog* first = dialogOf(0);
  ASSERT_NE(first, nullptr);
  first->ControlsForTests().cboAxes->setFocus();
  QTest::keyClick(first->ControlsForTests().cboAxes, Qt::Key_Down);
  form->ControlsForTests().chkStick->setChecked(false);
  EXPECT_EQ(dialogOf(0), nullptr);
  EXPECT_EQ(TempFolder::read(stickFile(0)), kStickFile);

  // On again: the stick is set up anew from its file, and so is its dialog.
  form->ControlsForTests().chkStick->setChecked(true);
  openStick(0);
  ASSERT_NE(dialogOf(0), nullptr);
  EXPECT_EQ(dialogOf(0)->Assignment().Axes[0].Function, 13);
}

// The lists are checked as joystick input comes on (the first stick's set-up),
// not when a dialog first opens: a missing one ends the program before any stick
// is polled.
TEST_F(StickSetupTest, AMissingAssignmentListEndsTheProgramAsJoystickInputComesOn) {
  form->ControlsForTests().chkStick->setChecked(false);
  std::filesystem::remove(folder.path() + "/text/togsort.txt");
  EXPECT_THROW(form->ControlsForTests().chkStick->setChecked(true), ProgramEnded);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "File error");
  EXPECT_EQ(boxes.boxes[0].text, folder.path() + "/text/togsort.txt not found");
  EXPECT_EQ(form->PanelText(1), "InitJoystick 0");
}

}  // namespace
}  // namespace veltrim::test
