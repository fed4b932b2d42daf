#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/fixtures/NonRegularFile.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/VeltrimProcess.h"

namespace veltrim::test {
namespace {

namespace fs = std::filesystem;
using windows::WindowState;

// A settings file whose Exit rewrite is visible: the sound device 0 is saved as 1
// and the polling time 20.5 as 20.
constexpr const char* kSettingsBeforeRun =
    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20.5\r\nSoundOn=False\r\nShowTip=1\r\n"
    "IDSoundDevice=0\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
    "\r\n[Server]\r\nTracking=False\r\n";
// Differs from kSettingsBeforeRun only in Polling=20 and IDSoundDevice=1, while the blank line
// before [Server] stays. An exact match therefore shows that the Exit rewrite happened.
constexpr const char* kSettingsAfterExit =
    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
    "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
    "\r\n[Server]\r\nTracking=False\r\n";

// The log of a run that reached "ready start" and then ended through Exit. Runs that end before
// the ready state lack that line.
constexpr const char* kReadyLog =
    "Checking system files...\r\nChecking file/directory access...\r\nready start\r\nQuit\r\n";

// In "xpuipc" mode the sim number is left at its default; every other mode takes number. The
// tests' captions show 8 as FSX, 10 as Prepar3D, and 1 and 2 as FS98 and FS2K.
SimStandInOptions simulator(int number, std::string mode = "fsuipc") {
  SimStandInOptions options;
  if (mode != "xpuipc") options.sim = number;
  options.mode = std::move(mode);
  options.scenario = "demo.sim";
  return options;
}

// Captures text by value, so the returned predicate stays valid after the argument is gone while
// waitForWindow polls it.
auto panel2Is(const std::string& text) {
  return [text](const WindowState& window) { return window.panel2 == text; };
}

std::string log(const ProgramCopy& copy) { return TempFolder::read(copy.file("log.txt")); }

class ProgramRunTest : public ::testing::Test {
 protected:
  // Runs before each test body, so every test on copy starts from the same settings whose rewrite
  // is visible.
  void SetUp() override { TempFolder::write(copy.file("Veltrim.ini"), kSettingsBeforeRun); }

  // Ends the run through Exit and checks that it ended cleanly.
  void exitProgram(VeltrimProcess& veltrim) {
    // A clean end is exit status 0 after the requested Exit.
    veltrim.requestExit();
    EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  }

  ProgramCopy copy;
};

TEST_F(ProgramRunTest, StartsOnTheSimulatorAndExitsSavingTheSettings) {
  SimStandIn sim(simulator(8));
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();

  EXPECT_EQ(veltrim.window().caption, "Veltrim 1.0 FSX, UIPC: 4.974b ");
  EXPECT_EQ(veltrim.window().panel1, "Start ");
  const auto journal = sim.journal();
  // Finds a one-byte write of 0x01 at offset 0x033C among all journaled writes, relying on
  // JournalEntry's equality.
  EXPECT_NE(std::find(journal.begin(), journal.end(), JournalEntry{0x033C, 1, {0x01}}), journal.end());

  exitProgram(veltrim);
  EXPECT_EQ(log(copy), kReadyLog);
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsAfterExit);
  EXPECT_TRUE(veltrim.messageBoxes().empty());
  EXPECT_FALSE(fs::exists(copy.file("test.txt")));
}

// Exit returns from the event loop, so the program's objects are torn down: the
// last of them, the single-instance lock, removes its file from the runtime
// folder only once everything before it has gone.
TEST_F(ProgramRunTest, ANormalExitTearsDownAndLeavesNoLockBehind) {
  SimStandIn sim(simulator(8));
  const std::string lock = sim.runtimeFolder() + "/Veltrim.lock";
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();
  ASSERT_TRUE(fs::exists(lock));
  exitProgram(veltrim);
  EXPECT_EQ(log(copy), kReadyLog);
  EXPECT_FALSE(fs::exists(lock));
}

TEST_F(ProgramRunTest, WaitsUntilTheSimulatorIsReady) {
  SimStandIn sim(simulator(10));
  // While this value is 1 the program stays in its wait; setting it back to 0 below lets it reach
  // "FS Ready".
  sim.set(0x3364, 1, 1);
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("Waiting for Flight Simulator..."))) << veltrim.output();
  EXPECT_EQ(veltrim.window().caption, "Veltrim 1.0 Prepar3D, UIPC: 4.974b ");
  // Nothing is logged as ready while the program waits.
  EXPECT_EQ(log(copy).find("ready start"), std::string::npos);

  sim.set(0x3364, 1, 0);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();
  exitProgram(veltrim);
  EXPECT_EQ(log(copy), kReadyLog);
}

TEST_F(ProgramRunTest, ExitWorksFromInsideTheWait) {
  SimStandIn sim(simulator(8));
  sim.set(0x3364, 1, 1);
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("Waiting for Flight Simulator..."))) << veltrim.output();
  exitProgram(veltrim);
  // Exit during the wait still saves the settings, but the log has no "ready start".
  EXPECT_EQ(log(copy), "Checking system files...\r\nChecking file/directory access...\r\nQuit\r\n");
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsAfterExit);
}

TEST_F(ProgramRunTest, OldestSimulatorsAreNotWaitedFor) {
  // FS98 and FS2K go on to "ready start" although 0x3364 is set. The wait is on the log because
  // panel2 shows "Waiting for Sim" rather than "FS Ready".
  for (const auto& [number, name] : {std::pair{1, "FS98"}, std::pair{2, "FS2K"}}) {
    SCOPED_TRACE(name);
    // A fresh copy per simulator, so the previous run's log cannot satisfy the predicate.
    ProgramCopy own;
    SimStandIn sim(simulator(number));
    sim.set(0x3364, 1, 1);  // would keep a newer simulator waiting
    VeltrimProcess veltrim(own);
    ASSERT_TRUE(veltrim.waitForWindow([&own](const WindowState&) {
      return log(own).find("ready start") != std::string::npos;
    })) << veltrim.output();
    EXPECT_EQ(veltrim.window().panel2, "Waiting for Sim");
    EXPECT_EQ(veltrim.window().caption, std::string("Veltrim 1.0 ") + name + ", UIPC: 4.974b ");
    exitProgram(veltrim);
  }
}

TEST_F(ProgramRunTest, XPlaneIsWaitedForUnderItsOwnName) {
  SimStandIn sim(simulator(0, "xpuipc"));
  sim.set(0x3364, 1, 1);
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("Waiting for X-Plane..."))) << veltrim.output();
  EXPECT_EQ(veltrim.window().caption, "Veltrim 1.0 X-Plane, UIPC: 4.974b ");
  sim.set(0x3364, 1, 0);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();
  exitProgram(veltrim);
}

TEST_F(ProgramRunTest, ASecondInstanceIsRefusedAndTheFirstRunsOn) {
  SimStandIn sim(simulator(8));
  VeltrimProcess first(copy);
  ASSERT_TRUE(first.waitForWindow(panel2Is("FS Ready"))) << first.output();

  // The second instance has a copy of its own. Its missing log.txt then shows it was refused
  // before the file checks wrote anything.
  ProgramCopy other;
  VeltrimProcess second(other);
  EXPECT_EQ(second.waitForExit(), 1) << second.output();
  EXPECT_EQ(second.messageBoxes(), std::vector<std::string>{"\tcritical\tYou can only run 1 Veltrim at a time"});
  EXPECT_FALSE(fs::exists(other.file("log.txt")));

  EXPECT_TRUE(first.running());
  EXPECT_EQ(first.window().panel2, "FS Ready");
  exitProgram(first);
  EXPECT_EQ(log(copy), kReadyLog);
}

TEST_F(ProgramRunTest, WithoutTheSimulatorTheFailureIsShownAndTheSettingsStillSaved) {
  ScopedRuntimeFolder runtime;  // nothing serves in it
  VeltrimProcess veltrim(copy);
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  const auto boxes = veltrim.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("Initialization error\tcritical\tFSUIPC Connection failed: ")) << boxes[0];
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsAfterExit);
  EXPECT_EQ(log(copy), "Checking system files...\r\nChecking file/directory access...\r\nQuit\r\n");
  EXPECT_EQ(veltrim.window().panel1, "Veltrim close");
}

TEST_F(ProgramRunTest, MissingSoundSettingsEndTheStartWithTheirPath) {
  ScopedRuntimeFolder runtime;
  const std::string sound = copy.file("Cockpits/Default/sound.cfg");
  // Without sound.cfg the start ends with status 1, and the settings file is left exactly as
  // written.
  fs::remove(sound);
  VeltrimProcess veltrim(copy);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(), std::vector<std::string>{"File error\texclamation\t" + sound + " not found"});
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsBeforeRun);
}

TEST_F(ProgramRunTest, BrokenSettingsEndWithInitializationErrorAndStayAsTheyWere) {
  ScopedRuntimeFolder runtime;
  // A settings file with only two keys is refused and left unchanged.
  const std::string broken = "[Veltrim]\r\nJoysticks=0\r\n";
  TempFolder::write(copy.file("Veltrim.ini"), broken);
  VeltrimProcess veltrim(copy);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(), std::vector<std::string>{"\tcritical\tInitialization error"});
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), broken);
}

// A named pipe in place of the settings file used to hold the start for good,
// out of reach of a termination signal.
TEST_F(ProgramRunTest, APipeInPlaceOfTheSettingsFileEndsWithInitializationError) {
  ScopedRuntimeFolder runtime;
  fs::remove(copy.file("Veltrim.ini"));
  // ReaderHung false means the program did not block reading the pipe; Unchanged means nothing was
  // written into it.
  NonRegularFile pipe(NonRegularKind::Pipe, copy.file("Veltrim.ini"));
  VeltrimProcess veltrim(copy);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  EXPECT_FALSE(pipe.ReaderHung());
  EXPECT_TRUE(pipe.Unchanged());
  EXPECT_EQ(veltrim.messageBoxes(), std::vector<std::string>{"\tcritical\tInitialization error"});
}

// True once the program has shown a box (bounded).
bool boxShown(VeltrimProcess& veltrim) {
  // Looks up to 600 times at 50 ms, about 30 s. It returns false at once if the process ended
  // without showing a box.
  for (int look = 0; look < 600 && veltrim.messageBoxes().empty(); ++look) {
    if (!veltrim.running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return !veltrim.messageBoxes().empty();
}

// A box runs events while it is open, so a termination signal used to run Exit
// through it and save what the start-up had half loaded over the settings file.
TEST_F(ProgramRunTest, ATerminationSignalDuringAFatalMessageEndsWithoutSaving) {
  struct Case {
    const char* what;
    std::string settings;
    std::string offsets;
  };
  std::string unreadable = kSettingsBeforeRun;
  // 12 is the length of "Polling=20.5", so the whole value is replaced by the unreadable "abc".
  unreadable.replace(unreadable.find("Polling=20.5"), 12, "Polling=abc");
  const std::vector<Case> cases = {
      {"a settings error", unreadable, ""},
      {"an offsets file error after the settings loaded", kSettingsBeforeRun, "[APHeading]\r\nOffset=07CG\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramCopy own;
    TempFolder::write(own.file("Veltrim.ini"), c.settings);
    if (!c.offsets.empty()) TempFolder::write(own.file("Offsets.ini"), c.offsets);
    SimStandIn sim(simulator(8));
    RunOptions options;
    // Keeps the box open for 60 s, so requestExit arrives while it is still shown.
    options.environment["VELTRIM_MESSAGEBOX_HOLD_MS"] = "60000";
    VeltrimProcess veltrim(own, options);
    ASSERT_TRUE(boxShown(veltrim)) << veltrim.output();
    veltrim.requestExit();
    // The run ends with status 1, and the settings are byte for byte as before the run, so nothing
    // half-loaded was saved.
    EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
    EXPECT_EQ(TempFolder::read(own.file("Veltrim.ini")), c.settings);
  }
}

// Exit from inside a box that a handler (here the start-up's joystick set-up)
// shows ends the program there, with status 0: the set-up and the start used to
// go on after the box on the released link and end with its "Process error".
TEST_F(ProgramRunTest, ATerminationSignalDuringABoxOfTheStartEndsThereAfterExit) {
  std::string twoSticksOn = kSettingsBeforeRun;
  // 26 is the length of "Joysticks=1\r\nJoysticksOn=0" (11 + 2 + 13). Two sticks with input on,
  // while the script attaches only one, makes the set-up show "Joystick 2 not detected".
  twoSticksOn.replace(twoSticksOn.find("Joysticks=1\r\nJoysticksOn=0"), 26, "Joysticks=2\r\nJoysticksOn=1");
  TempFolder::write(copy.file("Veltrim.ini"), twoSticksOn);
  const std::string script = copy.outputs() + "/stick.txt";
  TempFolder::write(script, "attach 4 4\n");  // one stick of the two
  SimStandIn sim(simulator(8));
  RunOptions options;
  options.environment["VELTRIM_TEST_JOYSTICK_SCRIPT"] = script;
  options.environment["VELTRIM_MESSAGEBOX_HOLD_MS"] = "60000";
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(boxShown(veltrim)) << veltrim.output();
  veltrim.requestExit();
  // Exit from inside the set-up's box is a clean end: status 0, settings saved with
  // IDSoundDevice=1, and no "ready start" logged.
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(), std::vector<std::string>{"\tnone\tJoystick 2 not detected in Veltrim"});
  EXPECT_EQ(log(copy), "Checking system files...\r\nChecking file/directory access...\r\nQuit\r\n");
  EXPECT_NE(TempFolder::read(copy.file("Veltrim.ini")).find("IDSoundDevice=1\r\n"), std::string::npos);
  EXPECT_EQ(veltrim.window().panel1, "Veltrim close");
}

// Closing the terminal asks for Exit as SIGTERM does; a broken pipe never ends it.
TEST_F(ProgramRunTest, AHangUpSavesAsExitDoesAndABrokenPipeIsIgnored) {
  SimStandIn sim(simulator(8));
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();
  veltrim.sendSignal(SIGPIPE);
  // With a bound, waitForExit returns no value while the program still runs, so SIGPIPE must leave
  // it running for 500 ms.
  EXPECT_FALSE(veltrim.waitForExit(std::chrono::milliseconds(500)).has_value()) << veltrim.output();
  veltrim.sendSignal(SIGHUP);
  // SIGHUP ends the run as Exit does, with the same saved settings and log.
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsAfterExit);
  EXPECT_EQ(log(copy), kReadyLog);
}

TEST_F(ProgramRunTest, AMissingSystemComponentEndsBeforeAnyWindow) {
  ScopedRuntimeFolder runtime;
  TempFolder emptySystem;
  RunOptions options;
  // An empty system folder fails the first check, so the log holds only its first line and no
  // window state was written.
  options.environment["VELTRIM_SYSTEM_FOLDER"] = emptySystem.path();
  VeltrimProcess veltrim(copy, options);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(),
            std::vector<std::string>{"\tnone\t" + emptySystem.path() +
                                     "/libSDL2_mixer-2.0.so.0 not found\\nYou are missing a system file"});
  EXPECT_EQ(log(copy), "Checking system files...\r\n");
  EXPECT_EQ(veltrim.window().panel1, "");
}

TEST_F(ProgramRunTest, AReadOnlyProgramFolderEndsAtTheWriteTest) {
  ScopedRuntimeFolder runtime;
  RunOptions options;
  // A non-root user loses the write bits on the folder. Root ignores those bits and needs a
  // read-only mount; without one the test is skipped.
  if (geteuid() != 0) {
    fs::permissions(copy.folder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  } else if (ReadOnlyMountsAvailable()) {
    options.readOnlyFolder = true;  // permission bits do not stop root; a read-only mount does
  } else {
    GTEST_SKIP() << "running as root without mount namespaces: no folder here is read-only";
  }
  VeltrimProcess veltrim(copy, options);
  EXPECT_EQ(veltrim.waitForExit(), 1) << veltrim.output();
  // Gives the owner write access back once the program has ended; the checks that follow only
  // read.
  fs::permissions(copy.folder(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(veltrim.messageBoxes(),
            std::vector<std::string>{"\tnone\tCouldn't  write to " + copy.folder() + "\\nCheck your file permissions"});
  // The write test failed before log.txt was created, and the settings are untouched.
  EXPECT_FALSE(fs::exists(copy.file("log.txt")));
  EXPECT_EQ(TempFolder::read(copy.file("Veltrim.ini")), kSettingsBeforeRun);
}

}  // namespace
}  // namespace veltrim::test
