// The link against the simulator module stand-in, over the real IPC layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/IpcWire.h"
#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"
#include "system/UnixIpcSystem.h"

namespace veltrim {
namespace {

using simlink::ModuleLink;
using test::SimStandInOptions;

struct Meeting {
  const char* name;
  SimStandInOptions options;
  bool accepted;
  std::string fsVersion;     // when accepted
  std::string ipcVersion;    // when accepted
  std::int32_t refusal = 0;  // when refused
};

class LinkMeetsStandIn : public ::testing::TestWithParam<Meeting> {
 protected:
  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
};

TEST_P(LinkMeetsStandIn, AcceptsOrRefusesTheModule) {
  const Meeting& m = GetParam();
  test::SimStandIn sim(m.options);
  ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_EQ(link.ConnectSimulator(), m.accepted);
  if (m.accepted) {
    EXPECT_EQ(link.FSVersion(), m.fsVersion);
    EXPECT_EQ(link.IPCVersion(), m.ipcVersion);
    EXPECT_TRUE(boxes.boxes.empty());
    // The client's version word went out in the handshake.
    const auto journal = sim.journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), (test::JournalEntry{0x330A, 2, {0, 0}}));
  } else {
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "FSUIPC Connection failed: " +
                                       simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(m.refusal)]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LinkMeetsStandIn,
    ::testing::Values(
        Meeting{"Fsx", SimStandInOptions().withSim(8), true, "FSX", "4.974b"},
        Meeting{"Prepar3Dv5", SimStandInOptions().withSim(13).withModuleVersion(0x49740000), true, "Prepar3D-v5",
                "4.974"},
        Meeting{"NetworkClient", SimStandInOptions().withMode("wideclient").withSim(7), true, "FS2K4", "4.974b"},
        Meeting{"XPlane", SimStandInOptions().withMode("xpuipc"), true, "X-Plane", "4.974b"},
        Meeting{"OldModule", SimStandInOptions().withModuleVersion(0x19980004), false, "", "", simlink::IPC_VERSION},
        Meeting{"WrongSimulatorWord", SimStandInOptions().withSimWord(0xFADF0008), false, "", "", simlink::IPC_VERSION},
        Meeting{"OldModuleThroughNetworkClient",
                SimStandInOptions().withMode("wideclient").withModuleVersion(0x19980004), false, "", "",
                simlink::IPC_RUNNING}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class LinkOnStandIn : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link.ConnectSimulator()); }

  // One exchange carrying a one-byte read of the ready byte; its result code.
  std::int32_t exchangeOneRead() {
    std::uint8_t value = 0;
    simlink::LinkResult result = link.IpcQueueRead(0x3364, 1, &value);
    result = link.IpcExchange();
    EXPECT_EQ(result.ok(), result.code == simlink::IPC_OK);
    return result.code;
  }

  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  test::SimStandIn sim;
  ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
};

TEST_F(LinkOnStandIn, XPlaneStatusTextsNameXpuipcWhileTheResultTextsNameFsuipc) {
  test::SimStandIn xplane(SimStandInOptions().withMode("xpuipc"));
  ModuleLink xlink{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(xlink.ConnectSimulator());
  EXPECT_EQ(xlink.ModuleName(), "XPUIPC");
  for (const std::size_t code : {2u, 7u, 14u}) {
    EXPECT_NE(xlink.LinkErrorTexts[code].find("FSUIPC"), std::string::npos) << code;
    EXPECT_EQ(xlink.LinkErrorTexts[code].find("XPUIPC"), std::string::npos) << code;
  }
  xplane.fault("drop");
  EXPECT_THROW(static_cast<void>(xlink.WriteOffsetByte(0x033C, 1, 1)), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "XPUIPC Process error" + xlink.LinkErrorTexts[simlink::IPC_SENDMSG]);
}

TEST_F(LinkOnStandIn, ReadsAndWritesReachTheModuleMemory) {
  sim.set(0x0AEC, 1, 2);
  link.ReadOffsetBytes(0x0AEC, 1);
  EXPECT_EQ(link.SharedReadBuffer, (std::vector<std::uint8_t>{0, 2}));

  sim.clearJournal();
  ASSERT_TRUE(link.WriteOffsetDouble(0x0560, 8, 1.5).ok());
  EXPECT_EQ(sim.getReal(0x0560, 8), 1.5);
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC0, 2, 0x1234).ok());
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC4, 4, -1).ok());
  ASSERT_TRUE(link.BatchProcess().ok());
  EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{
                               {0x0560, 8, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
                               {0x0BC0, 2, {0x34, 0x12}},
                               {0x0BC4, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
                           }));
}

TEST_F(LinkOnStandIn, LargestReadThatFitsTheBlockIsServed) {
  sim.set(0x0000, 1, 7);
  std::vector<std::uint8_t> bytes(32492);
  simlink::LinkResult result = link.IpcQueueRead(0, 32492, bytes.data());
  ASSERT_TRUE(result.ok());
  result = link.IpcExchange();
  EXPECT_TRUE(result.ok()) << result.code;
  EXPECT_EQ(bytes[0], 7);
}

TEST_F(LinkOnStandIn, ASendThatSucceedsOnlyAtItsLastRepetitionCompletesTheExchange) {
  sim.fault("refuse 10");
  EXPECT_TRUE(link.WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_EQ(sim.get(0x033C, 1), 1u);
}

TEST_F(LinkOnStandIn, ADroppedPeerFailsTheExchangeWithSendFailure) {
  // A window of the Windows build can refuse a send only by not answering it in
  // time; its windows going away is what fails a send there.
  sim.fault(sim.relay() != nullptr ? "drop" : "refuse 11");
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_SENDMSG);
  sim.fault("none");
  if (sim.relay() != nullptr) {
    // The windows come back under new handles: the link's own window stays gone,
    // as on Windows, and a new link finds the new one.
    EXPECT_EQ(exchangeOneRead(), simlink::IPC_SENDMSG);
    link.CloseSimulator();
    ASSERT_TRUE(link.ConnectSimulator());
  }
  // The link stays usable once the module answers again.
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_OK);
}

// Eleven sends of 2 s each: this test takes about 23 s.
TEST_F(LinkOnStandIn, AModuleThatStopsAnsweringTimesOutAllRetries) {
  sim.fault("timeout");
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_TIMEOUT);
}

// Another process of this user on the module's window that keeps its connection
// full of valid requests (a 4-byte read each) and reads every answer, in a child
// process. The constructor returns once its requests are answered.
class FloodingClient {
 public:
  explicit FloodingClient(std::uint32_t message) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      flood(message, ends[1]);
    }
    close(ends[1]);
    pollfd told{ends[0], POLLIN, 0};
    char served = 0;
    const bool answered = poll(&told, 1, 10000) == 1 && read(ends[0], &served, 1) == 1;
    close(ends[0]);
    if (!answered) throw std::runtime_error("the flooding client was not answered");
  }
  ~FloodingClient() {
    if (running()) kill(pid_, SIGKILL);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  FloodingClient(const FloodingClient&) = delete;
  FloodingClient& operator=(const FloodingClient&) = delete;

  // False once the module has let it go.
  bool running() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }

 private:
  // Requests on their way at most: the module's answers to them fit the buffer of
  // its socket, so it never lets the client go for reading too slowly.
  static constexpr std::size_t kInFlight = 200;
  static constexpr std::size_t kBatch = 16;

  [[noreturn]] static void flood(std::uint32_t message, int toldFd) {
    system::UnixIpcSystem ipc;
    char name[32];
    std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
    const platform::Atom atom = ipc.addGlobalAtom(name);
    const int memory = memfd_create("flood", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const std::uint32_t block[] = {1, 0x3304, 4, 0, 0, 0};  // a 4-byte read, its data, the end
    const int socketFd = system::ConnectWindowSocket(platform::WindowSocketPath("UIPCMAIN"));
    if (atom == 0 || memory < 0 || ftruncate(memory, 0x8000) != 0 ||
        pwrite(memory, block, sizeof block, 0) != static_cast<ssize_t>(sizeof block) ||
        fcntl(memory, F_ADD_SEALS, platform::kMappingSeals) != 0 || socketFd < 0 ||
        fcntl(socketFd, F_SETFL, 0) != 0) {  // blocking from here on
      _exit(1);
    }
    const platform::RequestFrame frame{message, 0, atom, 0};
    if (platform::SendWithDescriptor(socketFd, &frame, sizeof frame, memory) != sizeof frame) _exit(1);
    // One thread takes the answers as they come; this one tops the requests up
    // as soon as there is room, so the module always has the next one waiting.
    std::atomic<std::size_t> answered{0};
    std::thread answers([socketFd, toldFd, &answered] {
      std::vector<char> bytes(1 << 16);
      std::size_t got = 0;
      for (;;) {
        const ssize_t read = recv(socketFd, bytes.data(), bytes.size(), 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) _exit(0);  // let go
        if (got == 0 && write(toldFd, "1", 1) != 1) _exit(1);
        got += static_cast<std::size_t>(read);
        answered = got / sizeof(platform::ReplyFrame);
      }
    });
    const std::vector<platform::RequestFrame> batch(kBatch, frame);
    for (std::size_t sent = 1;; sent += kBatch) {
      while (sent + kBatch - answered > kInFlight) std::this_thread::yield();
      // A blocking send goes out whole, so the frames stay whole on the stream.
      if (send(socketFd, batch.data(), sizeof frame * kBatch, MSG_NOSIGNAL) < 0) _exit(0);
    }
  }

  pid_t pid_ = -1;
};

// Every send of the link is answered beside a client that never lets the module's
// queue of its requests run dry (such a client froze the link: all its retries
// timed out).
TEST_F(LinkOnStandIn, AClientThatFloodsTheModuleKeepsNoExchangeWaiting) {
  link.CloseSimulator();  // its mapping's name is the one of this process
  test::SendCounter sends{platform.real().ipc};
  ModuleLink watched{sends, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(watched.ConnectSimulator());
  FloodingClient flood{platform.real().ipc.registerWindowMessage("FSASMLIB:IPC")};
  sends.sends = 0;
  // Spread over a second, as the program's own exchanges come.
  constexpr int kExchanges = 50;
  for (int i = 0; i < kExchanges; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::uint8_t version[4] = {};
    ASSERT_TRUE(watched.IpcQueueRead(0x3304, 4, version).ok());
    const simlink::LinkResult result = watched.IpcExchange();
    ASSERT_EQ(result.code, simlink::IPC_OK) << "exchange " << i;
    EXPECT_EQ(version[3], 0x49);
  }
  EXPECT_EQ(sends.sends, kExchanges) << "a send of the link went unanswered";
  EXPECT_TRUE(flood.running()) << "the module let the flooding client go: the flood proved nothing";
}

TEST_F(LinkOnStandIn, ReconnectingToTheSameModuleWorks) {
  link.CloseSimulator();
  ASSERT_TRUE(link.ConnectSimulator());
  ASSERT_TRUE(link.ConnectSimulator());
  EXPECT_EQ(link.FSVersion(), "FSX");
}

}  // namespace
}  // namespace veltrim
