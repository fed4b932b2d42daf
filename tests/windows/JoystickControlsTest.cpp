#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "joystick/StickFile.h"
#include "support/fixtures/FrameFixture.h"

namespace veltrim::windows {
namespace {

// The main window's joystick controls over the program's own joystick input,
// with scripted controllers and a stick file for each of the eight sticks.
// The real clock until a test takes the manual one over.
class SwitchableClock final : public platform::Clock {
 public:
  explicit SwitchableClock(platform::Clock& real) : real_(real) {}
  test::ManualClock& manual() {
    manual_ = true;
    return manualClock_;
  }
  void sleepMs(std::uint32_t milliseconds) override {
    manual_ ? manualClock_.sleepMs(milliseconds) : real_.sleepMs(milliseconds);
  }
  std::uint32_t tickCount() override { return manual_ ? manualClock_.tickCount() : real_.tickCount(); }

 private:
  platform::Clock& real_;
  test::ManualClock manualClock_;
  bool manual_ = false;
};

class JoystickControlsTest : public test::FrameFixture {
 protected:
  void ChooseServices(test::TestPlatform& platform) override { platform.clock = &clock_; }
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_TRUE(runInit());
    std::filesystem::create_directories(start->CockpitFolder + "stick");
    for (int n = 0; n < 8; ++n) {
      ASSERT_TRUE(joystick::WriteStickFile(joystick::StickFilePath(start->CockpitFolder, n), {}));
    }
  }
  joystick::JoystickInput& sticks() { return program->objects().sticks; }
  const StickPollTimers& timers() { return program->objects().stickTimers; }
  // What a test's drop listener counts. The joystick input calls its listener
  // once more when the program goes in TearDown, after the test's own frame is
  // gone: the count lives in the fixture, which outlives the program.
  int drops = 0;
  SwitchableClock clock_{services.real().clock};
};

TEST_F(JoystickControlsTest, TheSavedSwitchRunsItsHandlerOnce) {
  controllers.attach(1);
  sticks().SetDropListener([this] { ++drops; });
  // On, box unchecked: the value change runs the handler.
  form->SetChkStickValue(true);
  EXPECT_EQ(controllers.counts, 1);
  EXPECT_TRUE(form->ControlsForTests().chkStick->isChecked());
  EXPECT_TRUE(form->ControlsForTests().cmdStick->isEnabled());
  EXPECT_TRUE(timers().running(0));
  EXPECT_EQ(timers().interval(0), 20);
  // Off, box checked: the change runs it once, switching off.
  const int dropsBefore = drops;
  form->SetChkStickValue(false);
  EXPECT_EQ(drops, dropsBefore + 1);
  EXPECT_FALSE(timers().running(0));
  EXPECT_FALSE(form->ControlsForTests().cmdStick->isEnabled());
  // Off, box unchecked: called directly.
  form->SetChkStickValue(false);
  EXPECT_EQ(drops, dropsBefore + 2);
  EXPECT_EQ(controllers.counts, 1);
}

TEST_F(JoystickControlsTest, FewerControllersThanTheCountLowerItAndKeepInputOn) {
  controllers.attach(2);
  form->ControlsForTests().txtSticks->setText("3");
  form->ControlsForTests().chkStick->setChecked(true);
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes.back().text, "Joystick 3 not detected in Veltrim");
  EXPECT_EQ(form->ControlsForTests().txtSticks->text(), "2");
  EXPECT_EQ(form->ControlsForTests().cboStick->count(), 2);
  EXPECT_TRUE(form->ControlsForTests().chkStick->isChecked());
  EXPECT_TRUE(timers().running(0));
  EXPECT_TRUE(timers().running(1));
  EXPECT_EQ(controllers.counts, 1);  // set up once
  // Any change of the count switches input off and drops every stick.
  form->ControlsForTests().txtSticks->setText("1");
  EXPECT_FALSE(form->ControlsForTests().chkStick->isChecked());
  EXPECT_FALSE(timers().running(0));
  EXPECT_FALSE(timers().running(1));
  EXPECT_EQ(sticks().SetUpCount(), 0);
}

TEST_F(JoystickControlsTest, NoControllerSwitchesInputOffAgain) {
  form->ControlsForTests().chkStick->setChecked(true);
  EXPECT_FALSE(form->ControlsForTests().chkStick->isChecked());
  EXPECT_FALSE(form->ControlsForTests().cmdStick->isEnabled());
  EXPECT_EQ(form->PanelText(1), "No input devices available");
}

TEST_F(JoystickControlsTest, StickSetupOpensTheChosenSetUpStickOnly) {
  controllers.attach(2);
  form->ControlsForTests().txtSticks->setText("2");
  form->ControlsForTests().chkStick->setChecked(true);
  std::vector<int> opened;
  QObject::connect(form, &MainWindow::stickSetupChosen, [&](int stickNumber) {
    if (const joystick::Stick* stick = program->objects().sticks.StickForms(stickNumber)) {
      opened.push_back(stick->MyID());
    }
  });
  form->ControlsForTests().cboStick->setCurrentIndex(1);
  form->ControlsForTests().cmdStick->click();
  form->ControlsForTests().cboStick->setEditText("7");  // typed: no such row
  form->ControlsForTests().cmdStick->click();
  form->ControlsForTests().cboStick->setEditText(" 1 ");
  form->ControlsForTests().cmdStick->click();
  EXPECT_EQ(opened, (std::vector<int>{1, 0}));
}

TEST_F(JoystickControlsTest, TheTickTimerMeasuresThePollPeriodOnce) {
  test::ManualClock& clock = clock_.manual();
  form->ControlsForTests().txtPoll->setText("50");
  clock.now = 1000;
  form->tmrTicks_Timer();
  EXPECT_EQ(sticks().PollPeriod, 0.0f);
  clock.now = 1440;
  form->tmrTicks_Timer();
  EXPECT_FLOAT_EQ(sticks().PollPeriod, 55.0f);
  clock.now = 1840;
  form->tmrTicks_Timer();
  EXPECT_FLOAT_EQ(sticks().PollPeriod, 50.0f);
  form->ControlsForTests().txtPoll->setText("10");  // no new measurement
  clock.now = 3000;
  form->tmrTicks_Timer();
  EXPECT_FLOAT_EQ(sticks().PollPeriod, 50.0f);
}

TEST_F(JoystickControlsTest, AChangedPollingTimeWaitsForTheNextSwitchOn) {
  controllers.attach(1);
  form->ControlsForTests().chkStick->setChecked(true);
  form->ControlsForTests().txtPoll->setText("35");
  EXPECT_EQ(timers().interval(0), 20);
  form->ControlsForTests().chkStick->setChecked(false);
  form->ControlsForTests().chkStick->setChecked(true);
  EXPECT_EQ(timers().interval(0), 35);
}

}  // namespace
}  // namespace veltrim::windows
