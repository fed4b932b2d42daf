#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <filesystem>

#include "TestPaths.h"
#include "app/Application.h"
#include "base/ProgramFolder.h"
#include "joystick/StickFile.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"
#include "windows/MainWindow.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

// The real clock until armed; armed, a clock whose sleeps pass at once, after a
// given number of which the simulator reports ready.
class ReadyAfterSleeps final : public platform::Clock {
 public:
  explicit ReadyAfterSleeps(platform::Clock& real) : real_(real) {}
  void arm(test::SimStandIn& sim, int sleepsUntilReady) {
    sim_ = &sim;
    left_ = sleepsUntilReady;
  }
  void sleepMs(std::uint32_t milliseconds) override {
    // Unarmed, the clock passes each sleep to the real clock, so whatever the program does before
    // a test arms it runs at real speed.
    if (sim_ == nullptr) return real_.sleepMs(milliseconds);
    sleeps.push_back(milliseconds);
    if (--left_ == 0) sim_->set(0x3364, 1, 0);
  }
  // Armed, the tick count stays at 0.
  std::uint32_t tickCount() override { return sim_ == nullptr ? real_.tickCount() : 0; }
  std::vector<std::uint32_t> sleeps;

 private:
  platform::Clock& real_;
  test::SimStandIn* sim_ = nullptr;
  int left_ = 0;
};

test::SimStandInOptions simulator(const std::string& mode, int number) {
  test::SimStandInOptions options;
  options.mode = mode;
  if (mode != "xpuipc") options.sim = number;
  options.scenario = "demo.sim";
  return options;
}

// The program's link connected to a fresh stand-in, the handshake's writes dropped
// from the journal; message boxes and the program's end recorded.
struct ConnectedProgram {
  // Boxes left by earlier runs are cleared so that each test counts only its own. A failed connect
  // throws, so the test stops instead of running unconnected.
  ConnectedProgram(Application& program, test::SimStandInOptions options, test::MessageRecorder& recorder)
      : sim(std::move(options)), boxes(recorder) {
    boxes.boxes.clear();
    if (!program.objects().link.ConnectSimulator()) throw std::runtime_error("the link cannot connect to the stand-in");
    // Dropping the handshake's writes leaves room in the journal for the start's writes only.
    clear();
  }
  void clear() { sim.clearJournal(); }
  std::vector<test::JournalEntry> journal() const { return sim.journal(); }

  test::SimStandIn sim;
  test::MessageRecorder& boxes;
};

class LinkStartTest : public ::testing::Test {
 protected:
  // The program folder is set before the Application is built, so the files it reads and writes
  // (log.txt, Veltrim.ini, Offsets.ini) are in the temp folder.
  void SetUp() override {
    test::EnsureQtApplication();
    base::SetProgramFolder(folder.path());
    platform.gameControllers = &controllers;
    platform.clock = &clock;
    platform.messageBoxes = &boxes;
    platform.programEnd = &end;
    // The doubles are placed into the platform before construction, because the Application takes
    // its services at that point.
    program = std::make_unique<Application>(platform.services(), fatal);
    form = &program->window();
    start = &program->objects().start;
  }
  void TearDown() override {
    // The program is destroyed before the program folder is cleared.
    program.reset();
    base::SetProgramFolder("");
  }

  const state::AircraftState& aircraft() const { return program->objects().aircraft; }

  TempFolder folder;
  test::TestPlatform platform;
  test::ScriptedGameControllers controllers;
  // This member wraps the platform's real clock, so it must be declared after platform.
  ReadyAfterSleeps clock{platform.real().clock};
  test::MessageRecorder boxes;
  test::EndRecorder end;
  // This member refers to boxes and end, which are declared above it.
  FatalEnd fatal{boxes, end};
  std::unique_ptr<Application> program;
  windows::MainWindow* form = nullptr;
  state::StartValues* start = nullptr;
};

// Simulator 10 is not ready at first, so the start sleeps 500 ms for each check, three times, and
// then reads once. The only write is a 1 at 0x033C. With 2 at 0x0AEC the engine count is 2 and the
// pans are 20 and 80; with 0 at 0x3BFA the flap increment is 2047.
TEST_F(LinkStartTest, ModernSimulatorIsWaitedForThenReadOnce) {
  ConnectedProgram link(*program, simulator("fsuipc", 10), boxes);
  link.sim.set(0x3364, 1, 1);
  link.sim.set(0x0AEC, 1, 2);
  link.sim.set(0x3BFA, 2, 0);
  clock.arm(link.sim, 3);
  // Clears the journal so that afterwards it holds only what StartSimulatorLink writes.
  link.clear();

  program->StartSimulatorLink();
  const auto& aircraft = this->aircraft();
  EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{500, 500, 500}));
  EXPECT_EQ(form->PanelText(2), "FS Ready");
  EXPECT_EQ(link.journal(), (std::vector<test::JournalEntry>{{0x033C, 1, {0x01}}}));
  EXPECT_EQ(aircraft.SimVersion, 10);
  EXPECT_EQ(aircraft.EngineCount, 2);
  EXPECT_EQ(aircraft.FlapIncrement, 2047);
  EXPECT_EQ(start->EnginePan, (std::array<std::int16_t, 5>{0, 20, 80, 0, 0}));
  EXPECT_NE(start->SimWindow, 0u);
  EXPECT_TRUE(form->ControlsForTests().tmrTrack->isActive());
  EXPECT_EQ(TempFolder::read(folder.file("log.txt")), "ready start\r\n");
}

TEST_F(LinkStartTest, OldestSimulatorsAreReadWithoutWaiting) {
  ConnectedProgram link(*program, simulator("fsuipc", 2), boxes);
  link.sim.set(0x3364, 1, 1);
  link.sim.set(0x3BFA, 2, 4096);
  clock.arm(link.sim, 1);
  program->StartSimulatorLink();
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(form->PanelText(2), "Waiting for Sim");
  EXPECT_EQ(aircraft().FlapIncrement, 4096);
  EXPECT_EQ(aircraft().EngineCount, 1);
  EXPECT_EQ(start->EnginePan, (std::array<std::int16_t, 5>{0, 50, 0, 0, 0}));
}

// Numbers from 32768 up were cut to 16 bits and taken for the oldest simulators.
TEST_F(LinkStartTest, ASimulatorNumberWithoutANameStopsTheStart) {
  // 14 and 32767 are unknown numbers. 32768 and 65535 must give the same single box, showing the
  // number in full.
  for (const int number : {14, 32767, 32768, 65535}) {
    ConnectedProgram link(*program, simulator("fsuipc", number), boxes);
    link.sim.set(0x3364, 1, 1);  // never ready: a start that went on would wait here
    EXPECT_THROW(program->StartSimulatorLink(), test::ProgramEnded) << number;
    ASSERT_EQ(link.boxes.boxes.size(), 1u) << number;
    EXPECT_EQ(link.boxes.boxes[0].title, "Initialization error");
    EXPECT_EQ(link.boxes.boxes[0].text,
              "FSUIPC reports the simulator number " + std::to_string(number) + ", which Veltrim does not know");
  }
}

// For a saved JoysticksOn of 1 and then 0, the check box starts in the opposite state. The start
// sets it to the saved value, and SaveCFG then writes that same value back. One attached
// controller, a stick file and the shipped text folder are prepared for the start.
TEST_F(LinkStartTest, SavedJoystickSwitchReachesItsCheckBoxSoExitKeepsIt) {
  controllers.attach(1);
  // The trailing '/' matters because the paths below are built by appending, as in +
  // "stick/stick0.cfg".
  start->CockpitFolder = folder.path() + "/";
  std::filesystem::create_directories(start->CockpitFolder + "stick");
  ASSERT_TRUE(joystick::WriteStickFile(start->CockpitFolder + "stick/stick0.cfg", {}));
  std::filesystem::copy(std::string(test::kShippedFilesDir) + "/text", folder.file("text"));
  for (const std::int16_t saved : {1, 0}) {
    ConnectedProgram link(*program, simulator("fsuipc", 2), boxes);
    start->JoysticksOnSetting = saved;
    form->ControlsForTests().chkStick->setChecked(saved == 0);
    program->StartSimulatorLink();
    EXPECT_EQ(form->ControlsForTests().chkStick->isChecked(), saved != 0) << saved;
    program->SaveCFG();
    EXPECT_NE(TempFolder::read(folder.file("Veltrim.ini")).find("JoysticksOn=" + std::to_string(saved) + "\r\n"),
              std::string::npos)
        << saved;
  }
}

TEST_F(LinkStartTest, XPlaneIsWaitedForAndKeepsItsFlapIncrement) {
  ConnectedProgram link(*program, simulator("xpuipc", 0), boxes);
  link.sim.set(0x3364, 1, 1);
  link.sim.set(0x0AEC, 1, 4);
  clock.arm(link.sim, 1);
  program->StartSimulatorLink();
  EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{500}));
  EXPECT_EQ(form->PanelText(2), "FS Ready");
  EXPECT_EQ(aircraft().FlapIncrement, 0);
  EXPECT_EQ(start->EnginePan, (std::array<std::int16_t, 5>{0, 20, 30, 70, 80}));
  EXPECT_NE(start->SimWindow, 0u);
}

// Offsets.ini values reach both the link and the autopilot writer: AP=0101 lands on panel button
// 11. With the menu item checked, Do_Write_Offsets is 1.
TEST_F(LinkStartTest, OffsetsFileReachesTheLinkAndTheAutopilotWriter) {
  TempFolder::write(folder.file("Offsets.ini"),
                    "[APHeading]\r\nOffset=2E80\r\nFactor=100.5\r\n[Battery]\r\nOffset=3102\r\n"
                    "[Mcpbuttons]\r\nAP=0101\r\n");
  ConnectedProgram link(*program, simulator("fsuipc", 8), boxes);
  clock.arm(link.sim, 1);
  form->ControlsForTests().writeMcpOffsetsItem->setChecked(true);
  program->StartSimulatorLink();
  EXPECT_EQ(program->objects().link.Offset_APHeading(), 0x2E80);
  EXPECT_EQ(program->objects().link.Factor_APHeading(), 100.5f);
  EXPECT_EQ(program->objects().link.Offset_MainBattery(), 0x3102);
  EXPECT_EQ(program->objects().autopilotWriter.PanelButtonOffset(11), 0x0101);
  EXPECT_EQ(program->objects().autopilotWriter.Do_Write_Offsets(), 1);
}

TEST_F(LinkStartTest, AnOffsetThatIsNotHexadecimalStopsTheStart) {
  TempFolder::write(folder.file("Offsets.ini"), "[APHeading]\r\nOffset=07CG\r\n");
  ConnectedProgram link(*program, simulator("fsuipc", 8), boxes);
  link.clear();
  EXPECT_THROW(program->StartSimulatorLink(), test::ProgramEnded);
  ASSERT_EQ(link.boxes.boxes.size(), 1u);
  EXPECT_EQ(link.boxes.boxes[0].title, "Initialization error");
  EXPECT_EQ(link.boxes.boxes[0].text,
            folder.file("Offsets.ini") + ": [APHeading] Offset=07CG is not a hexadecimal number");
  EXPECT_TRUE(link.journal().empty());
}

TEST_F(LinkStartTest, AFatalLinkFailureIsLeftInTheLogAndOnStandardError) {
  ConnectedProgram link(*program, simulator("fsuipc", 8), boxes);
  link.sim.fault("drop");
  // Capture begins before the write, so the text the fatal end prints is caught.
  testing::internal::CaptureStderr();
  EXPECT_THROW(static_cast<void>(program->objects().link.WriteOffsetByte(0x033C, 1, 1)), test::ProgramEnded);
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string failure = "FSUIPC Process errorIPC sendmessage failed all retries";
  EXPECT_EQ(form->PanelText(1), failure);
  // The window goes with the program: the log (logging off) and the terminal keep it.
  EXPECT_EQ(TempFolder::read(folder.file("log.txt")), failure + "\r\n");
  EXPECT_NE(said.find(failure), std::string::npos);
}

}  // namespace
}  // namespace veltrim::app
