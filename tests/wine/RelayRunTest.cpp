// The real program through veltrim-relay to the module stand-in's Windows build
// under Wine: its start on each kind of module (and through the 32-bit builds in
// a 32-bit-only prefix), a stick event carried out as a control function, a
// module that freezes, and no module at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "joystick/StickFile.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/RelayProcess.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/StandInProcess.h"
#include "support/processes/VeltrimProcess.h"
#include "support/processes/WineSession.h"

namespace veltrim::test {
namespace {

using windows::WindowState;

constexpr const char* kSettings =
    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=%s\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
    "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
    "\r\n[Server]\r\nTracking=False\r\n";

std::string settings(bool joysticksOn) {
  std::string text = kSettings;
  text.replace(text.find("%s"), 2, joysticksOn ? "1" : "0");
  return text;
}

auto panel2Is(const std::string& text) {
  return [text](const WindowState& window) { return window.panel2 == text; };
}

// True once the module's journal shows the write, within a bound.
bool writeComes(const SimStandIn& sim, const JournalEntry& write) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    const std::vector<JournalEntry> journal = sim.journal();
    if (std::find(journal.begin(), journal.end(), write) != journal.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

class RelayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WineSession::Available()) GTEST_SKIP() << "no Wine programs in this build, or no Xvfb";
  }

  // A stick with the throttle on its X axis and the gear on its first button,
  // moved by the script once the file `go` appears (the button once `press` does,
  // when given).
  std::string stickScript(const std::string& go, const std::string& press = "") {
    joystick::StickAssignment stick;
    for (auto& axis : stick.Axes) axis.NullZone = 40000;
    stick.Axes[0] = {49, 0, false, joystick::kAxisNormal, 1, false, {}};
    stick.Buttons[0].Function = 64;
    EXPECT_TRUE(joystick::WriteStickFile(copy.file("Cockpits/Default/stick/stick0.cfg"), stick));
    const std::string script = copy.outputs() + "/stick.txt";
    const std::string untilPress = press.empty() ? "" : "until " + press + "\n";
    TempFolder::write(
        script, "attach 4 4\nuntil " + go + "\naxis 0 0 32767\n" + untilPress + "button 0 0 1\nwait 1\nbutton 0 0 0\n");
    return script;
  }

  ProgramCopy copy;
};

struct Start {
  const char* name;
  SimStandInOptions options;
  std::string caption;
  std::string moduleLine;
};

class RelayStart : public RelayRun, public ::testing::WithParamInterface<Start> {};

TEST_P(RelayStart, ReachesFsReadyWithTheModulesVersion) {
  const Start& s = GetParam();
  const std::string missing = WineSession::Unavailable(s.options.wineArch);
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempFolder::write(copy.file("Veltrim.ini"), settings(false));
  SimStandInOptions options = s.options;
  SimStandIn sim(options.withRelay().withScenario("demo.sim"));
  EXPECT_TRUE(sim.relay()->waitForOutput(s.moduleLine)) << sim.relay()->output();

  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output() << sim.relay()->output();
  EXPECT_EQ(veltrim.window().caption, s.caption);
  const std::vector<JournalEntry> journal = sim.journal();
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], (JournalEntry{0x330A, 2, {0, 0}})) << "the handshake's client version";
  EXPECT_NE(std::find(journal.begin(), journal.end(), JournalEntry{0x033C, 1, {0x01}}), journal.end());
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  EXPECT_TRUE(veltrim.messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modules, RelayStart,
    ::testing::Values(Start{"Fsuipc", SimStandInOptions().withSim(8), "Veltrim 1.0 FSX, UIPC: 4.974b ",
                            "module found: window UIPCMAIN, version 4.974b\n"},
                      Start{"NetworkClient", SimStandInOptions().withMode("wideclient").withSim(10),
                            "Veltrim 1.0 Prepar3D, UIPC: 4.974b ", "module found: window FS98MAIN, version 4.974b\n"},
                      Start{"XPlane", SimStandInOptions().withMode("xpuipc").withModuleVersion(0x49740000),
                            "Veltrim 1.0 X-Plane, UIPC: 4.974 ", "module found: window UIPCMAIN, version 4.974\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Both halves and the module as 32-bit programs, in a prefix made 32-bit only.
INSTANTIATE_TEST_SUITE_P(Modules32Bit, RelayStart,
                         ::testing::Values(Start{"Fsuipc", SimStandInOptions().withSim(8).withWineArch(WineArch::Win32),
                                                 "Veltrim 1.0 FSX, UIPC: 4.974b ",
                                                 "module found: window UIPCMAIN, version 4.974b\n"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A stick's move and press, polled by the program, carried out by the analog and
// the push-button table and written to the module.
TEST_F(RelayRun, AStickEventReachesTheModuleAsItsControlFunction) {
  TempFolder::write(copy.file("Veltrim.ini"), settings(true));
  SimStandIn sim(SimStandInOptions().withRelay().withSim(8).withScenario("demo.sim"));
  const std::string go = copy.outputs() + "/go";
  RunOptions options;
  options.environment["VELTRIM_TEST_JOYSTICK_SCRIPT"] = stickScript(go);
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();

  TempFolder::write(go, "");
  EXPECT_TRUE(writeComes(sim, {0x088C, 2, {0xFF, 0x3F}})) << veltrim.output();  // throttle 100 %: 16383
  EXPECT_TRUE(writeComes(sim, {0x0BE8, 2, {0xFF, 0x3F}})) << veltrim.output();  // gear down: 16383
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
}

// Every send of the exchange times out (ten repeats): the link's failure ends the
// program with its status text. The module freezes once the throttle's write has
// come, so the start-up's reads (the last comes just after "FS Ready") are done.
TEST_F(RelayRun, AFrozenModuleEndsTheProgramAfterTheRepeats) {
  TempFolder::write(copy.file("Veltrim.ini"), settings(true));
  SimStandIn sim(SimStandInOptions().withRelay().withSim(8).withScenario("demo.sim"));
  const std::string go = copy.outputs() + "/go";
  const std::string press = copy.outputs() + "/press";
  RunOptions options;
  options.environment["VELTRIM_TEST_JOYSTICK_SCRIPT"] = stickScript(go, press);
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(veltrim.waitForWindow(panel2Is("FS Ready"))) << veltrim.output();
  TempFolder::write(go, "");
  ASSERT_TRUE(writeComes(sim, {0x088C, 2, {0xFF, 0x3F}})) << veltrim.output();

  sim.fault("timeout");
  const auto frozen = std::chrono::steady_clock::now();
  TempFolder::write(press, "");
  EXPECT_EQ(veltrim.waitForExit(std::chrono::seconds(60)), 1) << veltrim.output();
  const auto took = std::chrono::steady_clock::now() - frozen;
  EXPECT_GE(took, std::chrono::seconds(20)) << "eleven sends of 2 s each";
  EXPECT_EQ(veltrim.window().panel1, "FSUIPC Process errorIPC timed out all retries");
  EXPECT_TRUE(sim.relay()->running()) << "the relay serves on";
}

TEST_F(RelayRun, WithoutAModuleTheStartShowsTheLinkFailure) {
  ScopedRuntimeFolder runtime;
  WineSession wine;
  RelayProcess relay(wine);
  EXPECT_TRUE(relay.waitForOutput("joined; no module window (UIPCMAIN or FS98MAIN) yet; waiting for it\n"))
      << relay.outputs();
  TempFolder::write(copy.file("Veltrim.ini"), settings(false));
  VeltrimProcess veltrim(copy);
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  EXPECT_EQ(veltrim.messageBoxes(),
            std::vector<std::string>{"Initialization error\tcritical\tFSUIPC Connection failed: Cannot link to FSUIPC; "
                                     "Possible cause: FSUIPC not installed, inaccessible, or wrong version"});
}

// The native half's own end: one per runtime folder, and a termination or an
// interrupt removes all it made, while its Windows half waits for the next one.
TEST_F(RelayRun, TheRelayRunsOncePerFolderAndEndsLeavingNothing) {
  ScopedRuntimeFolder runtime;
  WineSession wine;
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    RelayProcess relay(wine);
    StandInProcess second;
    const std::string secondLog = copy.outputs() + "/second-relay.log";
    second.start({kRelayPath}, secondLog, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (second.running() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int secondStatus = second.stop();
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 1) << secondStatus;
    EXPECT_NE(TempFolder::read(secondLog).find("another veltrim-relay serves " + runtime.path() + " already"),
              std::string::npos)
        << TempFolder::read(secondLog);
    kill(relay.pid(), signal);
    const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (relay.running() && std::chrono::steady_clock::now() < ends) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(relay.running()) << "the signal alone ends it";
    const int status = relay.native().stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << relay.outputs();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.path())) {
      left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::string>{"messages.table"});
    EXPECT_TRUE(relay.waitForWindowsOutput("veltrim-relay went away; waiting for it to start again"))
        << relay.outputs();
  }
}

}  // namespace
}  // namespace veltrim::test
