// The module stand-in against the real IPC layer: the request block, the journal,
// the faults, the modes and the scenario files.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "StandInLink.h"
#include "platform/IpcWire.h"
#include "support/processes/SimStandIn.h"

namespace veltrim {
namespace {

using test::BlockBuilder;
using test::JournalEntry;
using test::SimStandIn;

// These tests are of veltrim-sim itself: never the Windows build behind the relay.
test::SimStandInOptions veltrimSim() { return test::SimStandInOptions().withRelay(false); }
using test::StandInLink;
using Bytes = std::vector<std::uint8_t>;

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

TEST(SimStandIn, AnswersReadsAndWritesInTheOrderOfTheBlock) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  BlockBuilder block;
  block.read(0x3304, 4).read(0x3308, 4).write(0x0BC8, {0xFF, 0x7F}).read(0x0BC8, 2).end();

  const auto outcome = link.exchange(block);

  ASSERT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.reply, 1u);
  EXPECT_EQ(link.bytesAt(16, 4), (Bytes{0x02, 0x00, 0x74, 0x49}));
  EXPECT_EQ(link.bytesAt(36, 4), (Bytes{0x08, 0x00, 0xDE, 0xFA}));
  EXPECT_EQ(link.bytesAt(70, 2), (Bytes{0xFF, 0x7F}));  // the read behind the write sees it
  EXPECT_EQ(sim.get(0x0BC8, 2), 0x7FFFu);
  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{{0x0BC8, 2, {0xFF, 0x7F}}}));
}

TEST(SimStandIn, JournalsEveryWriteAndCanBeEmptied) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  ASSERT_EQ(link.exchange(BlockBuilder().write(0x330A, {0, 0}).end()).reply, 1u);
  sim.clearJournal();
  BlockBuilder block;
  block.write(0x033C, {0x01}).write(0x0560, {1, 2, 3, 4, 5, 6, 7, 8}).end();
  ASSERT_EQ(link.exchange(block).reply, 1u);
  ASSERT_EQ(link.exchange(BlockBuilder().write(0x033C, {0x00}).end()).reply, 1u);

  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{
                               {0x033C, 1, {0x01}}, {0x0560, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, {0x033C, 1, {0x00}}}));
}

TEST(SimStandIn, RefusesMalformedBlocksWholeAndKeepsServing) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  struct Case {
    const char* what;
    BlockBuilder block;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown id", BlockBuilder().write(0x033C, {0x01}).put(7).put(0x3304).put(4).end()});
  cases.push_back({"read past 0x7F00", BlockBuilder().write(0x033C, {0x01}).read(0x0000, 0x7F00 - 16)});
  cases.push_back({"end mark past 0x7F00", BlockBuilder().read(0x0000, 0x7F00 - 19)});
  cases.push_back({"offset range past 64 KiB", BlockBuilder().write(0x033C, {0x01}).read(0xFFFF, 2).end()});
  cases.push_back(
      {"size field near 2^32", BlockBuilder().write(0x033C, {0x01}).put(1).put(0x10).put(0xFFFFFFF0u).put(0).end()});
  for (const Case& c : cases) {
    const auto outcome = link.exchange(c.block);
    EXPECT_TRUE(outcome.delivered) << c.what;
    EXPECT_NE(outcome.reply, 1u) << c.what;
  }
  // Nothing of a refused block was done.
  EXPECT_EQ(sim.get(0x033C, 1), 0u);
  EXPECT_TRUE(sim.journal().empty());

  // Only the low 16 bits name the record; the largest accepted read still works.
  BlockBuilder good;
  good.put(0xABCD0001).put(0x3304).put(4).put(0);
  good.bytes.resize(good.bytes.size() + 4);
  good.read(0x0000, 0x7F00 - 20 - 24).end();
  const auto outcome = link.exchange(good);
  ASSERT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.reply, 1u);
  EXPECT_EQ(link.bytesAt(16, 4), (Bytes{0x02, 0x00, 0x74, 0x49}));
}

TEST(SimStandIn, AnswersZeroForAnUnknownAtomOrAnotherMessage) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  std::memcpy(link.view, BlockBuilder().read(0x3304, 4).end().bytes.data(), 24);
  const platform::Atom unknown = link.atom == 0xFFFF ? 0xC000 : link.atom + 1;
  auto outcome = link.ipc.sendMessageTimeout(link.window, link.message, unknown, 0, 2000);
  ASSERT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.reply, 0u);
  outcome = link.ipc.sendMessageTimeout(link.window, link.ipc.registerWindowMessage("Other"), link.atom, 0, 2000);
  ASSERT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.reply, 0u);
  // The atom widened with its sign, as the link sends it, is the same atom.
  const auto widened = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(link.atom)));
  EXPECT_EQ(link.ipc.sendMessageTimeout(link.window, link.message, widened, 0, 2000).reply, 1u);
}

TEST(SimStandIn, TimeoutFaultGivesNoErrorCodeAndALaterSendIsAnswered) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  const BlockBuilder block = BlockBuilder().read(0x3304, 4).end();
  sim.fault("timeout");
  const auto timedOut = link.exchange(block, 50);
  EXPECT_FALSE(timedOut.delivered);
  EXPECT_EQ(timedOut.errorCode, 0u);

  sim.fault("none");
  const auto answered = link.exchange(block);
  EXPECT_TRUE(answered.delivered);
  EXPECT_EQ(answered.reply, 1u);
}

TEST(SimStandIn, BadDataFaultAnswersTwoAndServesNothing) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  const BlockBuilder block = BlockBuilder().write(0x033C, {0x01}).read(0x3304, 4).end();
  sim.fault("baddata");
  const auto bad = link.exchange(block);
  ASSERT_TRUE(bad.delivered);
  EXPECT_EQ(bad.reply, 2u);
  EXPECT_EQ(link.bytesAt(29, 4), (Bytes{0, 0, 0, 0}));  // the read left unfilled
  EXPECT_TRUE(sim.journal().empty());

  sim.fault("none");
  EXPECT_EQ(link.exchange(block).reply, 1u);
  EXPECT_EQ(sim.journal(), (std::vector<JournalEntry>{{0x033C, 1, {0x01}}}));
}

TEST(SimStandIn, DroppedAndRefusedSendsReportAnErrorCode) {
  SimStandIn sim(veltrimSim());
  StandInLink link;
  const BlockBuilder block = BlockBuilder().read(0x3304, 4).end();
  sim.fault("drop");
  for (int i = 0; i < 2; ++i) {  // the open connection, then a fresh one
    const auto outcome = link.exchange(block, 1000);
    EXPECT_FALSE(outcome.delivered);
    EXPECT_NE(outcome.errorCode, 0u);
  }
  sim.fault("refuse 2");
  for (int i = 0; i < 2; ++i) {
    const auto outcome = link.exchange(block, 1000);
    EXPECT_FALSE(outcome.delivered);
    EXPECT_NE(outcome.errorCode, 0u);
  }
  EXPECT_EQ(link.exchange(block, 1000).reply, 1u);
}

TEST(SimStandIn, ModesShowTheirWindowsAndModule) {
  struct Case {
    const char* mode;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    std::uint64_t xplaneByte;
  };
  const std::vector<Case> cases = {
      {"fsuipc", {"UIPCMAIN", "FS98MAIN"}, {"X-System"}, 0},
      {"wideclient", {"FS98MAIN"}, {"UIPCMAIN", "X-System"}, 0},
      {"xpuipc", {"UIPCMAIN", "X-System"}, {"FS98MAIN"}, 1},
  };
  for (const Case& c : cases) {
    SimStandIn sim(veltrimSim().withMode(c.mode));
    system::UnixIpcSystem ipc;
    for (const char* name : c.present) EXPECT_NE(ipc.findWindow(name), 0u) << c.mode << " " << name;
    for (const char* name : c.absent) EXPECT_EQ(ipc.findWindow(name), 0u) << c.mode << " " << name;
    EXPECT_EQ(sim.get(0x6FFF, 1), c.xplaneByte) << c.mode;
  }
}

TEST(SimStandIn, HandshakeOptionsSetTheModuleAndSimulatorWords) {
  SimStandIn sim(veltrimSim().withSim(10).withModuleVersion(0x19980004));
  EXPECT_EQ(sim.get(0x3304, 4), 0x19980004u);
  EXPECT_EQ(sim.get(0x3308, 4), 0xFADE000Au);
  SimStandIn raw(veltrimSim().withSimWord(0x12340008));
  EXPECT_EQ(raw.get(0x3308, 4), 0x12340008u);
}

TEST(SimStandIn, LoadsEveryKindOfScenarioLineAndTheCommandLineWins) {
  const std::string path = testing::TempDir() + "/every-kind-" + std::to_string(getpid()) + ".sim";
  {
    std::ofstream file(path);
    file << "# a comment\n\n"
            "0x0BC8 2 32767\n"
            "3016 1 -1          # decimal offset 0x0BC8, a trailing comment\n"
            "0x0100 8 1.5\n"
            "0x0108 4 -2.25\n"
            "0x0110 4 0xFADE0001\n"
            "0x3C00 string  Cessna 172  \n"
            "0x0200 bytes 01 ff 0A0b\n"
            "0x3308 4 0xFADE0003\n"
            "0x3304 4 0x11111111\n";
  }
  SimStandIn sim(veltrimSim().withSim(9).withScenario(path));
  std::remove(path.c_str());
  EXPECT_EQ(sim.get(0x0BC8, 2), 0x7FFFu);  // the second line set only the low byte
  EXPECT_DOUBLE_EQ(sim.getReal(0x0100, 8), 1.5);
  EXPECT_DOUBLE_EQ(sim.getReal(0x0108, 4), -2.25);
  EXPECT_EQ(sim.get(0x0110, 4), 0xFADE0001u);
  EXPECT_EQ(sim.getBytes(0x3C00, 11), (Bytes{'C', 'e', 's', 's', 'n', 'a', ' ', '1', '7', '2', 0}));
  EXPECT_EQ(sim.getBytes(0x0200, 4), (Bytes{0x01, 0xFF, 0x0A, 0x0B}));
  EXPECT_EQ(sim.get(0x3308, 4), 0xFADE0009u);  // given on the command line
  EXPECT_EQ(sim.get(0x3304, 4), 0x11111111u);  // only defaulted: the scenario's stays
}

TEST(SimStandIn, RefusesToStartOnABadScenarioLineAndNamesIt) {
  const std::vector<std::string> badLines = {"0x0BC8 2 70000", "0x0BC8 3 1",      "0x0BC8 2 1.5", "0xFFFF 2 0",
                                             "0x10000 1 0",    "0x0200 bytes 0G", "nonsense"};
  for (const std::string& line : badLines) {
    const std::string path = testing::TempDir() + "/bad-" + std::to_string(getpid()) + ".sim";
    std::ofstream(path) << "0x0100 1 1\n" << line << "\n";
    try {
      SimStandIn sim(veltrimSim().withScenario(path));
      ADD_FAILURE() << "started with: " << line;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(path + ":2:"), std::string::npos) << failure.what();
    }
    std::remove(path.c_str());
  }
}

// A window here is a socket named after its class, so a second module's window
// of a class can only be the Windows build's.
TEST(SimStandIn, OpensItsWindowsAloneOnly) {
  const std::pair<const char*, const char*> refused[] = {
      {"beside", "--windows beside needs veltrim-sim-win"},
      {"along", "--windows takes alone or beside"},
  };
  for (const auto& [value, reason] : refused) {
    try {
      SimStandIn sim(veltrimSim().withArgument("--windows").withArgument(value));
      ADD_FAILURE() << "started with --windows " << value;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(reason), std::string::npos) << failure.what();
    }
  }
  SimStandIn alone(veltrimSim().withArgument("--windows").withArgument("alone"));
  EXPECT_EQ(alone.get(0x3308, 4), 0xFADE0008u);
}

TEST(SimStandIn, DemoScenarioIsAParkedReadyAircraft) {
  SimStandIn sim(veltrimSim().withScenario("demo.sim"));
  EXPECT_EQ(sim.get(0x3364, 1), 0u);
  EXPECT_EQ(sim.get(0x0AEC, 1), 1u);
  EXPECT_EQ(sim.get(0x02BC, 4), 0u);
}

TEST(SimStandIn, StopsOnSigtermAndRemovesItsSockets) {
  SimStandIn sim(veltrimSim());
  const std::string folder = sim.runtimeFolder();
  const std::vector<std::string> sockets = {folder + "/window-UIPCMAIN.sock", folder + "/window-FS98MAIN.sock",
                                            sim.controlPath()};
  for (const std::string& path : sockets) ASSERT_TRUE(exists(path)) << path;
  StandInLink link;  // a connected client must not hold it up

  const int status = sim.stop();

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const std::string& path : sockets) EXPECT_FALSE(exists(path)) << path;
  system::UnixIpcSystem ipc;
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);
}

bool processEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, name, state;
  return !(stat >> pidField >> name >> state) || state == "Z";
}

TEST(SimStandIn, EndsWithATestProcessThatDiesWithoutStoppingIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    SimStandIn sim(veltrimSim());
    const pid_t standIn = sim.pid();
    char folder[128] = {};
    std::snprintf(folder, sizeof folder, "%s", sim.runtimeFolder().c_str());
    [[maybe_unused]] ssize_t written = write(ends[1], &standIn, sizeof standIn);
    written = write(ends[1], folder, sizeof folder);
    _exit(0);  // no destructor runs, as in a crash
  }
  close(ends[1]);
  pid_t standIn = -1;
  char folder[128] = {};
  ASSERT_EQ(read(ends[0], &standIn, sizeof standIn), static_cast<ssize_t>(sizeof standIn));
  ASSERT_EQ(read(ends[0], folder, sizeof folder), static_cast<ssize_t>(sizeof folder));
  close(ends[0]);
  waitpid(child, nullptr, 0);
  // A generous bound: on a machine busy with parallel test runs the stand-in may
  // take a while to be scheduled after its signal.
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    ended = processEnded(standIn);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended);
  if (!ended) kill(standIn, SIGKILL);
  // Only now: an ending stand-in removes its own sockets from the folder, which
  // raced a removal made while it ran.
  std::filesystem::remove_all(folder);
}

// The request frame of the link on its own socket, with a memory file attached
// when memoryFd is not -1; the reply value, or nullopt without one in time.
std::optional<std::uint32_t> sendOwnFrame(int socketFd, std::uint32_t message, platform::Atom atom, int memoryFd) {
  static std::uint32_t sequence = 0;
  platform::RequestFrame frame{message, ++sequence, atom, 0};
  if (platform::SendWithDescriptor(socketFd, &frame, sizeof frame, memoryFd) != sizeof frame) return std::nullopt;
  platform::ReplyFrame reply{};
  pollfd ready{socketFd, POLLIN, 0};
  if (poll(&ready, 1, 5000) != 1 || recv(socketFd, &reply, sizeof reply, MSG_WAITALL) != sizeof reply) {
    return std::nullopt;
  }
  return reply.value;
}

// A client of this user that hands over memory it can still shrink would kill the
// stand-in with SIGBUS at the shrink; such memory is refused, sealed memory served.
TEST(SimStandIn, ServesOnlyMemoryThatCannotShrinkUnderIt) {
  SimStandIn sim(veltrimSim());
  system::UnixIpcSystem ipc;
  const std::uint32_t message = ipc.registerWindowMessage("FSASMLIB:IPC");
  const char* name = "FSASMLIB:IPC:7777:1";
  const platform::Atom atom = ipc.addGlobalAtom(name);
  const int socketFd = system::ConnectWindowSocket(platform::WindowSocketPath("UIPCMAIN"));
  ASSERT_GE(socketFd, 0);
  const BlockBuilder block = BlockBuilder().read(0x3304, 4).end();

  const auto memoryWithBlock = [&block](bool sealed) {
    const int fd = memfd_create("client", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_EQ(ftruncate(fd, 0x8000), 0);
    EXPECT_EQ(pwrite(fd, block.bytes.data(), block.bytes.size(), 0), static_cast<ssize_t>(block.bytes.size()));
    if (sealed) {
      EXPECT_EQ(fcntl(fd, F_ADD_SEALS, platform::kMappingSeals), 0);
    }
    return fd;
  };
  const int unsealed = memoryWithBlock(false);
  EXPECT_EQ(sendOwnFrame(socketFd, message, atom, unsealed), 0u);
  ASSERT_EQ(ftruncate(unsealed, 0), 0);
  EXPECT_EQ(sendOwnFrame(socketFd, message, atom, -1), 0u);
  EXPECT_TRUE(sim.running());

  const int sealed = memoryWithBlock(true);
  EXPECT_EQ(sendOwnFrame(socketFd, message, atom, sealed), 1u);
  std::uint8_t version[4] = {};
  EXPECT_EQ(pread(sealed, version, 4, 16), 4);
  EXPECT_EQ(Bytes(version, version + 4), (Bytes{0x02, 0x00, 0x74, 0x49}));
  EXPECT_NE(ftruncate(sealed, 0), 0);
  close(unsealed);
  close(sealed);
  close(socketFd);
  ipc.deleteGlobalAtom(atom);
}

// CPU time (user and system) the process has used so far, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

// True when the peer closes the connection within the bound.
bool closedByPeer(int fd, int boundMs) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  return poll(&ready, 1, boundMs) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Out of descriptors, a listener with a waiting peer stays readable: the stand-in
// sheds such peers instead of spinning on them, and serves again once it has room.
TEST(SimStandIn, ShedsConnectionsItHasNoDescriptorsForAndGoesOn) {
  SimStandIn sim(veltrimSim());
  const rlimit few{40, 40};
  ASSERT_EQ(prlimit(sim.pid(), RLIMIT_NOFILE, &few, nullptr), 0);
  std::vector<int> clients;
  for (int i = 0; i < 60; ++i) {
    const int fd = system::ConnectWindowSocket(platform::WindowSocketPath("UIPCMAIN"));
    if (fd >= 0) clients.push_back(fd);
  }
  ASSERT_EQ(clients.size(), 60u);
  const long before = cpuTicks(sim.pid());
  EXPECT_TRUE(closedByPeer(clients.back(), 5000));  // the last ones found no room
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(cpuTicks(sim.pid()) - before, sysconf(_SC_CLK_TCK) / 5) << "the stand-in spins";
  for (const int fd : clients) close(fd);

  StandInLink link;
  EXPECT_EQ(link.exchange(BlockBuilder().read(0x3304, 4).end()).reply, 1u);
}

// "load" reads what its requester names, with the stand-in's rights: only regular
// files of a bounded size, and its errors never show what the file holds.
TEST(SimStandIn, LoadTakesOnlyRegularFilesAndNeverQuotesThem) {
  SimStandIn sim(veltrimSim());
  const std::string secret = sim.runtimeFolder() + "/secret.txt";
  std::ofstream(secret) << "s3cret-password\n";
  const std::string fifo = sim.runtimeFolder() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = sim.runtimeFolder() + "/large.sim";
  std::ofstream(large) << std::string(2 << 20, '#');
  for (const std::string& path : {secret, fifo, large, std::string("/dev/zero"), sim.runtimeFolder()}) {
    try {
      sim.command("load " + path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const std::runtime_error& failure) {
      const std::string what = failure.what();
      EXPECT_NE(what.find("refused"), std::string::npos) << path << ": " << what;  // an answer, in time
      EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
    }
  }
  EXPECT_EQ(sim.command("ping"), "");
}

// Only programs of this user may command the stand-in, whoever else can reach the
// control socket.
TEST(SimStandIn, ControlCommandsOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  SimStandIn sim(veltrimSim());
  // Open the way to the socket for the other user for the length of the test.
  ASSERT_EQ(chmod(sim.runtimeFolder().c_str(), 0711), 0);
  ASSERT_EQ(chmod(sim.controlPath().c_str(), 0666), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", sim.controlPath().c_str());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(3);
    const char line[] = "set 0x033C 1 7\n";
    if (send(fd, line, sizeof line - 1, MSG_NOSIGNAL) != sizeof line - 1) _exit(0);  // already shut out
    char answer[64];
    pollfd ready{fd, POLLIN, 0};
    _exit(poll(&ready, 1, 2000) == 1 && recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(sim.runtimeFolder().c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user got an answer";
  EXPECT_EQ(sim.get(0x033C, 1), 0u);
}

TEST(SimStandIn, ControlCommandErrorsAreAnswered) {
  SimStandIn sim(veltrimSim());
  for (const char* line : {"bogus", "set 0x0100 2", "get 0xFFFF 2", "getreal 0x10 2", "fault sometimes"}) {
    EXPECT_THROW(sim.command(line), std::runtime_error) << line;
  }
  EXPECT_EQ(sim.command("ping"), "");
}

}  // namespace
}  // namespace veltrim
