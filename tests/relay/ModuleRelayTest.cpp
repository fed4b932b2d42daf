// The relay's Unix side and its handling of the module's answers, natively: the
// program's own link (or a bare client of the IPC layer) on the test's thread, the
// relay's two halves on threads of their own, and a Windows side whose module the
// test steers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "FakeWindows.h"
#include "RelayProgram.h"
#include "RunningRelay.h"
#include "platform/IpcWire.h"
#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"
#include "system/UnixIpcSystem.h"

namespace veltrim {
namespace {

namespace fs = std::filesystem;
using test::FakeWindows;

// The relay offers a window as a socket file at the path platform::WindowSocketPath gives for its
// class, so the file's existence shows the offer.
bool windowOffered(const char* className) { return fs::exists(platform::WindowSocketPath(className)); }

using test::comesTrue;
using test::RunningRelay;

// Each test gets a fresh runtime folder, a platform, recorders for message boxes, status lines and
// the program's end, and a FakeWindows whose windows and module the test steers.
class ModuleRelayTest : public ::testing::Test {
 protected:
  test::ScopedRuntimeFolder runtime;
  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  FakeWindows windows;
};

// The relay's halves notice window changes on threads of their own, so each expectation about an
// offer or a report line waits through comesTrue.
TEST_F(ModuleRelayTest, OffersExactlyTheWindowsOfTheWindowsSideAndSaysWhatItFound) {
  RunningRelay relay(windows);
  EXPECT_FALSE(windowOffered("UIPCMAIN") || windowOffered("FS98MAIN") || windowOffered("X-System"));

  windows.showWindow("FS98MAIN");
  windows.showWindow("X-System");
  EXPECT_TRUE(comesTrue([] { return windowOffered("FS98MAIN") && windowOffered("X-System"); }));
  EXPECT_TRUE(comesTrue([&] { return relay.report().find("window FS98MAIN") != std::string::npos; }));
  EXPECT_FALSE(windowOffered("UIPCMAIN"));

  windows.showWindow("UIPCMAIN");
  windows.hideWindow("X-System");
  EXPECT_TRUE(comesTrue([] { return windowOffered("UIPCMAIN") && !windowOffered("X-System"); }));
  EXPECT_TRUE(comesTrue([&] { return relay.report().find("window UIPCMAIN") != std::string::npos; }));

  windows.hideWindow("UIPCMAIN");
  windows.hideWindow("FS98MAIN");
  EXPECT_TRUE(comesTrue([] { return !windowOffered("UIPCMAIN") && !windowOffered("FS98MAIN"); }));
  EXPECT_TRUE(comesTrue([&] { return relay.report().find("went away") != std::string::npos; }));
  // Only UIPCMAIN and FS98MAIN count as module windows, so X-System never shows in the report. The
  // version 4.974b comes from the word FakeWindows stores at 0x3304.
  EXPECT_EQ(relay.report(),
            "veltrim-relay: waiting for veltrim-relay-win.exe in the simulator's prefix\n"
            "veltrim-relay: veltrim-relay-win.exe joined; no module window (UIPCMAIN or FS98MAIN) yet; waiting for it\n"
            "veltrim-relay: module found: window FS98MAIN, version 4.974b\n"
            "veltrim-relay: module found: window UIPCMAIN, version 4.974b\n"
            "veltrim-relay: the module went away (no window UIPCMAIN or FS98MAIN); waiting for it\n");
}

TEST_F(ModuleRelayTest, TheProgramsLinkMeetsTheModuleOneMessagePerExchange) {
  windows.showWindow("UIPCMAIN");
  windows.store(0x0BC8, 0x00007FFF);
  RunningRelay relay(windows);
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(link.ConnectSimulator()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
  EXPECT_EQ(link.IPCVersion(), "4.974b");
  EXPECT_EQ(link.FSVersion(), "FSX");

  // Counting from here leaves out the version read the relay made when it joined. After this come
  // three sends: the immediate byte write, the read, and a single batch that carries both queued
  // writes.
  const int before = windows.ipcSends();
  ASSERT_TRUE(link.WriteOffsetByte(0x033C, 1, 1).ok());
  link.ReadOffsetBytes(0x0BC8, 2);
  // 0x7FFF stored little-endian at 0x0BC8 reads back as the bytes FF 7F, behind the buffer's
  // leading byte.
  EXPECT_EQ(link.SharedReadBuffer, (std::vector<std::uint8_t>{0, 0xFF, 0x7F}));
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC0, 2, 0x1234).ok());
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC4, 4, -1).ok());
  ASSERT_TRUE(link.BatchProcess().ok());
  EXPECT_EQ(windows.ipcSends() - before, 3);
  const auto journal = windows.journal();
  ASSERT_GE(journal.size(), 3u);
  // The 4-byte write of -1 arrives as four FF bytes, and 0x1234 arrives as 34 12.
  EXPECT_EQ(
      std::vector<FakeWindows::Write>(journal.end() - 3, journal.end()),
      (std::vector<FakeWindows::Write>{{0x033C, {0x01}}, {0x0BC0, {0x34, 0x12}}, {0x0BC4, {0xFF, 0xFF, 0xFF, 0xFF}}}));
  // The name is built from "FSASMLIB:IPC:", the process id (0x2A, as FakeWindows returns it) in
  // hex, and ":1".
  EXPECT_EQ(windows.mappingName, "FSASMLIB:IPC:2A:1");
  EXPECT_EQ(relay.report(),
            "veltrim-relay: waiting for veltrim-relay-win.exe in the simulator's prefix\n"
            "veltrim-relay: veltrim-relay-win.exe joined; module found: window UIPCMAIN, version 4.974b\n");
}

// Two links at once (another program, or the program connecting again): each
// exchange carries its own link's block and brings the data back to that link.
TEST_F(ModuleRelayTest, TwoLinksAtOnceEachGetTheirOwnAnswers) {
  windows.showWindow("UIPCMAIN");
  // Each process reads a different word, 0x1111 for this one and 0x2222 for the child. An answer
  // delivered to the wrong link would therefore show up as the other value.
  windows.store(0x0BC8, 0x00001111);
  windows.store(0x0BCC, 0x00002222);
  RunningRelay relay(windows);
  simlink::ModuleLink first{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(first.ConnectSimulator());
  const pid_t child = fork();
  if (child == 0) {
    // A link of another process, alternating with this one's.
    simlink::ModuleLink second{platform.real().ipc, platform.real().clock, boxes, nullptr};
    // The child's exit status carries its verdict: 1 if it cannot connect, 2 on a wrong answer, 0
    // after fifty good reads. It passes no end handler.
    if (!second.ConnectSimulator()) _exit(1);
    for (int i = 0; i < 50; ++i) {
      second.ReadOffsetBytes(0x0BCC, 2);
      if (second.SharedReadBuffer != std::vector<std::uint8_t>{0, 0x22, 0x22}) _exit(2);
    }
    _exit(0);
  }
  for (int i = 0; i < 50; ++i) {
    first.ReadOffsetBytes(0x0BC8, 2);
    ASSERT_EQ(first.SharedReadBuffer, (std::vector<std::uint8_t>{0, 0x11, 0x11}));
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0) << childStatus;
}

// One case: the module's behaviour, the reply it gives, and the result code the link should
// report.
struct Outcome {
  const char* name;
  FakeWindows::Module module;
  std::uint32_t reply;
  std::int32_t result;  // what the program's link reports
};

class ModuleRelayOutcome : public ModuleRelayTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ModuleRelayOutcome, ReachesTheLinkAsItsOwnResultCode) {
  const Outcome& o = GetParam();
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(link.ConnectSimulator());
  windows.behave(o.module, o.reply);
  std::uint8_t value = 0;
  // The queued read's own result is overwritten, so only the exchange's result is checked. A reply
  // other than 1, or a changed block, gives IPC_DATA; a failed send gives IPC_SENDMSG.
  simlink::LinkResult result = link.IpcQueueRead(0x3364, 1, &value);
  result = link.IpcExchange();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, o.result);
}

// The last argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleRelayOutcome,
    ::testing::Values(Outcome{"ReplyZero", FakeWindows::Module::Reply, 0, simlink::IPC_DATA},
                      Outcome{"ReplyOtherThanOne", FakeWindows::Module::Reply, 5, simlink::IPC_DATA},
                      Outcome{"ReturnedBlockOutOfShape", FakeWindows::Module::Corrupt, 0, simlink::IPC_DATA},
                      Outcome{"SendFails", FakeWindows::Module::Fail, 0, simlink::IPC_SENDMSG},
                      Outcome{"WindowGoneBetweenFindAndSend", FakeWindows::Module::FailAndVanish, 0,
                              simlink::IPC_SENDMSG}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ModuleRelayTest, AWindowThatVanishedAtTheSendIsWithdrawnAtOnce) {
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(link.ConnectSimulator());
  windows.behave(FakeWindows::Module::FailAndVanish);
  const int before = windows.ipcSends();
  // The window vanishes as the send reaches it. The link gives up and ends the program, which the
  // end recorder turns into a ProgramEnded throw.
  EXPECT_THROW(static_cast<void>(link.WriteOffsetByte(0x033C, 1, 1)), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process errorIPC sendmessage failed all retries");
  // Only one send reaches the module, because the relay withdraws the window at once and the
  // link's retries find no window to go to.
  EXPECT_EQ(windows.ipcSends() - before, 1) << "the link's repeats reach no window any more";
  EXPECT_FALSE(windowOffered("UIPCMAIN"));
}

// One case: the window classes shown, the module version word stored at 0x3304, and the refusal
// code the program should give.
struct Meeting {
  const char* name;
  std::vector<std::string> windows;
  std::uint32_t moduleVersion;
  std::int32_t refusal;
};

class ModuleRelayMeeting : public ModuleRelayTest, public ::testing::WithParamInterface<Meeting> {};

// The program sees which windows exist, so it tells the network client apart itself.
TEST_P(ModuleRelayMeeting, TheProgramRefusesWithTheCodeOfTheWindowItFound) {
  const Meeting& m = GetParam();
  for (const std::string& className : m.windows) windows.showWindow(className);
  windows.store(0x3304, m.moduleVersion);
  RunningRelay relay(windows);
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  EXPECT_FALSE(link.ConnectSimulator());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The box text is "FSUIPC Connection failed: " followed by the error text at the refusal code's
  // index.
  EXPECT_EQ(boxes.boxes[0].text,
            "FSUIPC Connection failed: " + simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(m.refusal)]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleRelayMeeting,
    ::testing::Values(Meeting{"NoModule", {"X-System"}, 0x49740002, simlink::IPC_NOFS},
                      Meeting{"OldModule", {"UIPCMAIN", "FS98MAIN"}, 0x19980004, simlink::IPC_VERSION},
                      Meeting{"OldModuleThroughNetworkClient", {"FS98MAIN"}, 0x19980004, simlink::IPC_RUNNING}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A bare client of the IPC layer with its own block and its own time-out.
class BareClient {
 public:
  // The client goes straight through UnixIpcSystem, with its own atom and a 0x8000-byte block. It
  // looks up UIPCMAIN here, so that window must already be offered when the client is made.
  BareClient() {
    message_ = ipc_.registerWindowMessage("FSASMLIB:IPC");
    atom_ = ipc_.addGlobalAtom("FSASMLIB:IPC:TEST:1");
    view_ = ipc_.mapView(ipc_.createFileMapping("FSASMLIB:IPC:TEST:1", 0x8000));
    window_ = ipc_.findWindow("UIPCMAIN");
  }
  // A one-byte read of 0x3364, or the words given.
  void block(const std::vector<std::uint32_t>& words = {1, 0x3364, 1, 1, 0, 0}) {
    // The default words are a read record (id 1, offset 0x3364, size 1) followed by zero words,
    // and the zeros end the block.
    std::memcpy(view_, words.data(), words.size() * 4);
  }
  platform::SendOutcome send(std::uint32_t timeoutMs = 1000, std::uint32_t message = 0) {
    // A message of 0 means the registered one. The atom goes in wParam, whose low 16 bits
    // FakeWindows matches against its own atom.
    return ipc_.sendMessageTimeout(window_, message != 0 ? message : message_, atom_, 0, timeoutMs);
  }

 private:
  system::UnixIpcSystem ipc_;
  std::uint32_t message_ = 0;
  platform::Atom atom_ = 0;
  std::uint8_t* view_ = nullptr;
  platform::WindowHandle window_ = 0;
};

TEST_F(ModuleRelayTest, ATimedOutSendIsNotAnsweredAndTheModuleFinishesItBeforeTheNext) {
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  BareClient program;
  program.block();
  windows.behave(FakeWindows::Module::TimeOut);
  // In TimeOut mode the fake module times out and stays busy.
  const platform::SendOutcome first = program.send(300);
  EXPECT_FALSE(first.delivered);
  EXPECT_EQ(first.errorCode, 0u) << "a time-out, as a time-out of the module";
  EXPECT_EQ(windows.ipcSends(), 2);  // the relay's version read, then this one

  // While the module still works on that block, nothing more is sent to it.
  windows.behave(FakeWindows::Module::Serve);
  // While the module is still busy, the relay's settling message times out first, so this second
  // send never goes to the module. The IPC send count stays at 2, and the settle count rises to 1.
  const platform::SendOutcome second = program.send(300);
  EXPECT_FALSE(second.delivered);
  EXPECT_EQ(second.errorCode, 0u);
  EXPECT_EQ(windows.ipcSends(), 2);
  EXPECT_EQ(windows.settles(), 1);

  windows.busy(false);
  // Once the module is free, the relay settles once more (count 2) and then forwards the block,
  // which is served with reply 1.
  const platform::SendOutcome third = program.send();
  EXPECT_TRUE(third.delivered);
  EXPECT_EQ(third.reply, 1u);
  EXPECT_EQ(windows.ipcSends(), 3);
  EXPECT_EQ(windows.settles(), 2);
  EXPECT_TRUE(program.send().delivered);
  EXPECT_EQ(windows.settles(), 2) << "a module that answered needs no waiting for";
}

TEST_F(ModuleRelayTest, BlocksThatDoNotFitAreAnsweredZeroAndNeverReachTheModule) {
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  BareClient program;
  const std::vector<std::vector<std::uint32_t>> bad = {
      {3, 0, 4, 0, 0},         // an unknown id
      {1, 0, 0x7F00 - 16, 1},  // a read past the block's limit
      {2, 0, 0xFFFFFFF0u, 0},  // a write larger than any memory
  };
  // Each bad block is answered 0 by the relay itself. The IPC send count staying at 1 shows that
  // none of them was forwarded.
  for (const auto& words : bad) {
    program.block(words);
    const platform::SendOutcome outcome = program.send();
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.reply, 0u);
  }
  program.block();
  // An unregistered message number gets 0 and is not forwarded. The valid block sent after it
  // still gets reply 1, so the relay serves on after refusals.
  EXPECT_EQ(program.send(1000, 0xC000 + 77).reply, 0u) << "another message is not carried over";
  EXPECT_EQ(windows.ipcSends(), 1) << "only the relay's own version read";
  EXPECT_EQ(program.send().reply, 1u);
}

// One case: the Windows-side setup step made to fail, and the status code whose text should appear
// in the report.
struct SetupFailure {
  const char* name;
  FakeWindows::Step step;
  int status;
};

class RelaySetup : public ModuleRelayTest, public ::testing::WithParamInterface<SetupFailure> {};

TEST_P(RelaySetup, TheWindowsHalfsOwnLinkFailingIsShownAndLeavesNothing) {
  const SetupFailure& f = GetParam();
  windows.showWindow("UIPCMAIN");
  windows.failAt(f.step);
  // The relay starts without its Windows half, so the test can start and stop that half itself
  // around the failure.
  RunningRelay relay(windows, false);
  relay.startHalf();
  const std::string line = "veltrim-relay: veltrim-relay-win.exe cannot link to the module: " +
                           simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(f.status)] +
                           "; waiting for veltrim-relay-win.exe in the simulator's prefix\n";
  EXPECT_TRUE(comesTrue([&] { return relay.report().find(line) != std::string::npos; })) << relay.report();
  relay.stopHalf();
  // Whatever was acquired before the failing step must have been released, and no window may be
  // offered.
  EXPECT_FALSE(windows.holdsAnything());
  EXPECT_FALSE(windowOffered("UIPCMAIN"));

  windows.failAt(FakeWindows::Step::None);
  relay.startHalf();
  // After the failure is cleared, a fresh Windows half joins and UIPCMAIN is offered again.
  EXPECT_TRUE(comesTrue([&] { return relay.joined(); })) << "the next Windows half may join";
  EXPECT_TRUE(comesTrue([] { return windowOffered("UIPCMAIN"); }));
}

// The last argument names each generated test after the step that fails.
INSTANTIATE_TEST_SUITE_P(Steps, RelaySetup,
                         ::testing::Values(SetupFailure{"Message", FakeWindows::Step::Message, simlink::IPC_REGMSG},
                                           SetupFailure{"Atom", FakeWindows::Step::Atom, simlink::IPC_ATOM},
                                           SetupFailure{"Mapping", FakeWindows::Step::Mapping, simlink::IPC_MAP},
                                           SetupFailure{"View", FakeWindows::Step::View, simlink::IPC_VIEW}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs the whole native half in a child process; its exit status comes back from
// waitpid.
pid_t startRelay(const std::string& readyFile) {
  // The child's exit status is whatever RunRelay returns.
  const pid_t child = fork();
  if (child == 0) {
    relay::RelayOptions options;
    options.readyFile = readyFile;
    std::fclose(stdout);  // its lines are not this test's
    _exit(relay::RunRelay(options));
  }
  return child;
}

int exitStatus(pid_t child) {
  int status = 0;
  // Polls without blocking, up to 500 times at 10 ms apart, which is about five seconds. A child
  // that ended by a signal yields -1.
  for (int look = 0; look < 500 && waitpid(child, &status, WNOHANG) == 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ModuleRelayTest, OneRelayPerRuntimeFolderAndItsEndLeavesNothingBehind) {
  const std::string ready = runtime.path() + "/relay.ready";
  const pid_t first = startRelay(ready);
  ASSERT_TRUE(comesTrue([&] { return fs::exists(ready); }));
  const auto channel = test::ReadChannelFile();
  ASSERT_TRUE(channel);

  // A second relay in the same runtime folder exits with 1 and leaves the first one's channel port
  // unchanged.
  EXPECT_EQ(exitStatus(startRelay(runtime.path() + "/second.ready")), 1);
  EXPECT_EQ(test::ReadChannelFile()->port, channel->port) << "the first one serves on";

  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // SIGTERM ends the first relay; for SIGINT a new relay is started. Either way the relay must
    // exit with 0 and leave only messages.table behind, with its ready file gone too.
    const pid_t relay = signal == SIGTERM ? first : startRelay(ready);
    ASSERT_TRUE(comesTrue([&] { return fs::exists(ready); }));
    kill(relay, signal);
    EXPECT_EQ(exitStatus(relay), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(runtime.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"messages.table"});  // shared with every program of the folder
  }
}

}  // namespace
}  // namespace veltrim
