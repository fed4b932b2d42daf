#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "joystick/JoystickInput.h"
#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/doubles/StickDoubles.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::joystick {
namespace {

// Joystick input over scripted controllers, with a cockpit folder holding stick
// files 0 to 8 whose axes send nothing (a null zone no move exceeds), whose
// button 1 is a push button of function 40 + the stick number and whose button
// 2 is a switch of function 0.
class JoystickInputTest : public testing::Test {
 protected:
  JoystickInputTest() : cockpitFolder(folder.path() + "/") {
    std::filesystem::create_directories(cockpit() + "stick");
    for (int n = 0; n < 9; ++n) writeStickFile(n);
  }
  static StickAssignment quietStick() {
    StickAssignment stick;
    for (auto& axis : stick.Axes) axis.NullZone = 40000;
    return stick;
  }
  std::string cockpit() const { return folder.path() + "/"; }
  void writeStickFile(int n) {
    StickAssignment stick = quietStick();
    stick.Buttons[0].Function = static_cast<std::int16_t>(40 + n);
    stick.Buttons[1].Type = kOnOffSwitch;
    ASSERT_TRUE(WriteStickFile(StickFilePath(cockpit(), n), stick));
  }
  JoystickInput& input() {
    if (!input_) {
      input_ = std::make_unique<JoystickInput>(JoystickInput::Services{controllers, clock, messages, status, events,
                                                                       timers, separator, ends.fatalHandler(messages)},
                                               cockpitFolder, programFolder);
    }
    return *input_;
  }

  test::TempFolder folder;
  const std::string cockpitFolder;
  const std::string separator = ".";                   // the event text's decimal separator
  std::string programFolder = test::kShippedFilesDir;  // where the assignment lists lie
  test::ScriptedGameControllers controllers;
  test::ManualClock clock;
  test::MessageRecorder messages;
  test::StatusRecorder status;
  test::StickEventRecorder events;
  test::ManualPollTimers timers;
  test::EndRecorder ends;
  // Drops seen by a test's drop listener. The joystick input's end calls the
  // listener too, so the count must outlive it: it is declared before it.
  int dropped = 0;

 private:
  std::unique_ptr<JoystickInput> input_;
};

TEST_F(JoystickInputTest, OnlyTheFirstEightOfNineControllersAreSetUp) {
  controllers.attach(9);
  std::int16_t count = 8;
  ASSERT_TRUE(input().InitJoystick(count));
  EXPECT_EQ(count, 8);
  EXPECT_EQ(input().SetUpCount(), 8);
  EXPECT_EQ(controllers.opened.size(), 8u);
  for (int n = 0; n < 8; ++n) {
    ASSERT_NE(input().StickForms(n), nullptr);
    EXPECT_EQ(input().StickForms(n)->MyID(), n);
  }
  EXPECT_EQ(status.last(1), "InitJoystick 7");
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(JoystickInputTest, NoControllerLeavesInputOff) {
  std::int16_t count = 1;
  EXPECT_FALSE(input().InitJoystick(count));
  EXPECT_EQ(status.last(1), "No input devices available");
  controllers.startError = "no joystick service";
  EXPECT_FALSE(input().InitJoystick(count));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "no joystick service");
  controllers.startError.clear();
  controllers.attach(2);
  controllers.failOpenAt = 1;
  EXPECT_FALSE(input().InitJoystick(count));
  EXPECT_EQ(messages.boxes.back().text, "controller 1 cannot be opened");
  EXPECT_TRUE(controllers.opened.empty());
}

TEST_F(JoystickInputTest, MoreSticksAskedForThanAttachedSetsUpTheAttachedOnes) {
  controllers.attach(2);
  std::int16_t count = 3;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Joystick 3 not detected in Veltrim");
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  EXPECT_EQ(timers.running.size(), 2u);
  EXPECT_EQ(controllers.opened.size(), 2u);  // each set up once
}

TEST_F(JoystickInputTest, EveryAttachedStickIsSetUpButOnlyTheCountIsPolled) {
  controllers.attach(3);
  std::int16_t count = 1;
  ASSERT_TRUE(input().InitJoystick(count));
  EXPECT_EQ(input().SetUpCount(), 3);
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  EXPECT_EQ(timers.running.size(), 1u);
  EXPECT_EQ(timers.running.at(0).intervalMs, 20u);
  // Each timer polls its own stick.
  controllers.press(0, 0);
  controllers.press(1, 0);
  ASSERT_TRUE(timers.fire(0));
  EXPECT_EQ(events.last(), "P 40 1 ");
  input().StickTimerProc(1);  // a stick above the count is not polled
  EXPECT_EQ(events.texts.size(), 1u);
}

TEST_F(JoystickInputTest, PollingTimeZeroPollsAtTheShortestInterval) {
  controllers.attach(1);
  std::int16_t count = 1;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_TRUE(input().StartAllSticks(count, 0));
  EXPECT_EQ(timers.running.at(0).intervalMs, 10u);
}

TEST_F(JoystickInputTest, KillAllSticksStopsEveryTimerAndDropsEveryStick) {
  controllers.attach(4);
  std::int16_t count = 4;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  input().SetDropListener([this] { ++dropped; });
  input().KillAllSticks();
  EXPECT_EQ(dropped, 1);
  EXPECT_TRUE(timers.running.empty());
  EXPECT_EQ(input().SetUpCount(), 0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(input().StickForms(n), nullptr);
  input().StickTimerProc(0);  // a late timer event does nothing
  EXPECT_TRUE(events.texts.empty());
}

// A control function's message box runs the event loop inside a poll: the user may
// switch input off there, and further timer events may come.
class ReentrantEvents final : public StickEventSink {
 public:
  void ProcessLocalStick(const std::string&) override {
    if (during) during();
  }
  std::function<void()> during;
};

TEST_F(JoystickInputTest, APollInterruptedBySwitchingOffOrByMoreTimerEventsEndsSafely) {
  controllers.attach(2);
  ReentrantEvents reentrant;
  JoystickInput chain(JoystickInput::Services{controllers, clock, messages, status, reentrant, timers, separator,
                                              ends.fatalHandler(messages)},
                      cockpitFolder, test::kShippedFilesDir);
  std::int16_t count = 2;
  ASSERT_TRUE(chain.InitJoystick(count));
  ASSERT_TRUE(chain.StartAllSticks(count, 20));
  int nested = 0;
  reentrant.during = [&] {
    ++nested;
    chain.StickTimerProc(1);  // not made up meanwhile
    chain.StickTimerProc(0);
    chain.KillAllSticks();
  };
  chain.StickTimerProc(0);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(chain.SetUpCount(), 0);
  EXPECT_TRUE(timers.running.empty());
}

TEST_F(JoystickInputTest, SetUpStartsAfreshFromTheFiles) {
  controllers.attach(1);
  std::int16_t count = 1;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  input().StickForms(0)->Assignment().Buttons[0].Function = 99;  // an unsaved edit
  controllers.press(0, 1);                                       // the switch is on
  ASSERT_TRUE(timers.fire(0));
  EXPECT_EQ(events.last(), "T 0 1 ");
  ASSERT_TRUE(input().InitJoystick(count));
  EXPECT_TRUE(timers.running.empty());  // the old timers went with the old sticks
  EXPECT_EQ(input().StickForms(0)->Assignment().Buttons[0].Function, 40);
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  ASSERT_TRUE(timers.fire(0));
  EXPECT_EQ(events.last(), "T 0 1 ");  // the poll memory starts at zero again
}

TEST_F(JoystickInputTest, AnUnreadableStickFileStopsTheSetUpThere) {
  controllers.attach(3);
  test::TempFolder::write(StickFilePath(cockpit(), 1), "X-Axis, 13\r\n");
  std::int16_t count = 3;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text,
            StickFilePath(cockpit(), 1) + ", line 1: an axis line needs its function, null zone and damping");
  EXPECT_NE(input().StickForms(0), nullptr);
  EXPECT_EQ(input().StickForms(1), nullptr);
  EXPECT_EQ(input().StickForms(2), nullptr);
  // Stick 0 is polled; the first stick without a setup stops the timers there.
  EXPECT_FALSE(input().StartAllSticks(count, 20));
  EXPECT_EQ(messages.boxes.back().text, "Joystick 2 is not set up: its stick file could not be read");
  EXPECT_EQ(timers.running.size(), 1u);
}

TEST_F(JoystickInputTest, AMissingStickFileEndsTheProgram) {
  controllers.attach(2);
  std::filesystem::remove(StickFilePath(cockpit(), 1));
  std::int16_t count = 2;
  EXPECT_THROW(input().InitJoystick(count), test::ProgramEnded);
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_EQ(messages.boxes.back().text, StickFilePath(cockpit(), 1) + " not found");
  EXPECT_EQ(messages.boxes.back().title, "File error");
}

// The first stick's set-up reads the lists its setup dialog offers, so a missing
// one ends the program as joystick input comes on, not at a later "Stick setup...".
TEST_F(JoystickInputTest, TheFirstSticksSetUpReadsTheAssignmentLists) {
  controllers.attach(2);
  std::int16_t count = 2;
  ASSERT_TRUE(input().InitJoystick(count));
  const AssignmentLists* lists = input().Lists();
  ASSERT_NE(lists, nullptr);
  for (const AssignmentList* list : {&lists->analog, &lists->switches, &lists->buttons, &lists->encoders}) {
    EXPECT_FALSE(list->rows.empty());
  }
  EXPECT_EQ(lists->analog.rows.front().text, "No function");
  input().KillAllSticks();
  EXPECT_EQ(input().Lists(), nullptr);

  programFolder = folder.file("program");
  std::filesystem::create_directories(programFolder);
  std::filesystem::copy(std::string(test::kShippedFilesDir) + "/text", programFolder + "/text");
  std::filesystem::remove(programFolder + "/text/encoder.txt");
  JoystickInput withoutEncoders(JoystickInput::Services{controllers, clock, messages, status, events, timers, separator,
                                                        ends.fatalHandler(messages)},
                                cockpitFolder, programFolder);
  EXPECT_THROW(withoutEncoders.InitJoystick(count), test::ProgramEnded);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "File error");
  EXPECT_EQ(messages.boxes[0].text, programFolder + "/text/encoder.txt not found");
  EXPECT_EQ(status.last(1), "InitJoystick 0");
  EXPECT_TRUE(timers.running.empty());

  // Without a stick no dialog is ever built: the lists are not looked at.
  controllers.states.clear();
  EXPECT_FALSE(withoutEncoders.InitJoystick(count));
  EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(JoystickInputTest, ThePollPeriodIsMeasuredOnTheSecondAndThirdTicksOnly) {
  JoystickInput& chain = input();
  chain.tmrTicks_Timer(1000, 50);
  EXPECT_EQ(chain.PollPeriod, 0.0f);  // the first tick only records its time
  chain.tmrTicks_Timer(1500, 50);
  EXPECT_FLOAT_EQ(chain.PollPeriod, 62.5f);  // 50 ms x 500 / 400
  chain.tmrTicks_Timer(1900, 40);
  EXPECT_FLOAT_EQ(chain.PollPeriod, 40.0f);
  chain.tmrTicks_Timer(3000, 50);
  EXPECT_FLOAT_EQ(chain.PollPeriod, 40.0f);  // kept for the rest of the run
  EXPECT_EQ(chain.PollTickCount, 3);
}

TEST_F(JoystickInputTest, StickPollsSeeTheMeasuredPollPeriod) {
  controllers.attach(1);
  StickAssignment encoders = quietStick();
  encoders.ButtonMode = kButtonEncoders;
  encoders.Buttons[0] = {12, kEncoderButton, 1};
  encoders.Buttons[3].Type = kEncoderButton;
  ASSERT_TRUE(WriteStickFile(StickFilePath(cockpit(), 0), encoders));
  std::int16_t count = 1;
  ASSERT_TRUE(input().InitJoystick(count));
  ASSERT_TRUE(input().StartAllSticks(count, 20));
  input().tmrTicks_Timer(0, 20);
  input().tmrTicks_Timer(400, 20);  // PollPeriod 20
  clock.now = 10000;
  controllers.press(0, 1);
  timers.fire(0);
  EXPECT_EQ(events.last(), "E 12 1 ");
  clock.now += 20;
  controllers.press(0, 0);
  timers.fire(0);
  EXPECT_EQ(events.last(), "E 12 11 ");
}

}  // namespace
}  // namespace veltrim::joystick
