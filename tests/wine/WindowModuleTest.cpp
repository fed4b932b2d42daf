// The Windows build of the module stand-in (veltrim-sim-win) under Wine, against
// a Win32 client of its own (veltrim-wine-client): the windows of each mode, the
// handshake, reads and writes reaching the journal, refused blocks and the faults;
// its control port, its files and its end.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ControlFile.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/WineSession.h"

namespace veltrim {
namespace {

using test::JournalEntry;
using test::SimStandIn;
using test::SimStandInOptions;
using test::WineSession;

constexpr int kErrorTimeout = 1460;        // the system's ERROR_TIMEOUT
constexpr int kErrorInvalidWindow = 1400;  // ERROR_INVALID_WINDOW_HANDLE

// One exchange as the client prints it.
struct Send {
  int result = -1;
  unsigned long long reply = 0;
  int sends = 0;
  int lastError = 0;
  int milliseconds = 0;
  std::vector<std::string> reads;  // hexadecimal
};

struct ClientRun {
  int status = -1;
  int openResult = -1;
  std::string windowClass;
  std::vector<Send> sends;
  std::string output;
};

ClientRun parse(int status, const std::string& output) {
  ClientRun run{status, -1, {}, {}, output};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "open") {
      words >> run.openResult >> run.windowClass;
    } else if (kind == "send") {
      Send send;
      words >> send.result >> send.reply >> send.sends >> send.lastError >> send.milliseconds;
      run.sends.push_back(send);
    } else if (kind == "read" && !run.sends.empty()) {
      std::string hex;
      words >> hex;
      run.sends.back().reads.push_back(hex);
    }
  }
  return run;
}

// 32-bit little-endian fields in the client's hexadecimal ("raw" blocks).
std::string fields(std::initializer_list<std::uint32_t> values) {
  std::string hex;
  char text[16];
  for (std::uint32_t value : values) {
    for (int i = 0; i < 4; ++i) {
      std::snprintf(text, sizeof text, "%02X", (value >> (8 * i)) & 0xFF);
      hex += text;
    }
  }
  return hex;
}

class WindowModule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WineSession::Available()) GTEST_SKIP() << "no Wine programs in this build, or no Xvfb";
    wine.emplace();
  }
  void TearDown() override {
    sim.reset();  // its programs end before the session does
    wine.reset();
  }

  void startModule(SimStandInOptions options = {}) {
    sim.reset();
    sim.emplace(options.withCommand(WineSession::Command("veltrim-sim-win", {})));
  }

  ClientRun client(std::vector<std::string> steps) {
    const auto result = wine->run("veltrim-wine-client", std::move(steps));
    return parse(result.status, result.output);
  }

  std::optional<WineSession> wine;
  std::optional<SimStandIn> sim;
};

TEST_F(WindowModule, ServesTheHandshakeAndJournalsWritesByteForByte) {
  startModule(SimStandInOptions().withSim(10).withModuleVersion(0x49740002));
  sim->set(0x0560, 4, 0x11223344);

  const ClientRun run = client({"read", "0x3304", "4",     "read",   "0x3308", "4",     "write",  "0x330A",
                                "0000", "send",   "write", "0x0BC8", "FF7F",   "write", "0x0560", "0102030405060708",
                                "read", "0x0BC8", "2",     "read",   "0x055E", "4",     "send"});

  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.openResult, 0);
  EXPECT_EQ(run.windowClass, "UIPCMAIN");
  ASSERT_EQ(run.sends.size(), 2u) << run.output;
  EXPECT_EQ(run.sends[0].result, 0);
  EXPECT_EQ(run.sends[0].reads, (std::vector<std::string>{"02007449", "0A00DEFA"}));
  EXPECT_EQ(run.sends[1].result, 0);
  // The reads behind the writes see them.
  EXPECT_EQ(run.sends[1].reads, (std::vector<std::string>{"FF7F", "00000102"}));
  EXPECT_EQ(sim->journal(),
            (std::vector<JournalEntry>{
                {0x330A, 2, {0x00, 0x00}}, {0x0BC8, 2, {0xFF, 0x7F}}, {0x0560, 8, {1, 2, 3, 4, 5, 6, 7, 8}}}));
  EXPECT_EQ(sim->get(0x0BC8, 2), 0x7FFFu);
  EXPECT_EQ(sim->get(0x3308, 4), 0xFADE000Au);  // the client version is journaled, not stored
}

TEST_F(WindowModule, ShowsTheWindowsOfItsMode) {
  struct Case {
    const char* mode;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"fsuipc", {"UIPCMAIN", "FS98MAIN"}, {"X-System"}},
      {"wideclient", {"FS98MAIN"}, {"UIPCMAIN", "X-System"}},
      {"xpuipc", {"UIPCMAIN", "X-System"}, {"FS98MAIN"}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.mode);
    startModule(SimStandInOptions().withMode(entry.mode));
    // Every window it shows serves the message, hidden as they are.
    for (const std::string& windowClass : entry.shown) {
      const ClientRun run = client({"--class", windowClass, "read", "0x6FFF", "1", "send"});
      ASSERT_EQ(run.openResult, 0) << windowClass << ": " << run.output;
      ASSERT_EQ(run.sends.size(), 1u) << run.output;
      EXPECT_EQ(run.sends[0].result, 0);
      EXPECT_EQ(run.sends[0].reads, (std::vector<std::string>{entry.mode == std::string("xpuipc") ? "01" : "00"}));
    }
    for (const std::string& windowClass : entry.absent) {
      EXPECT_EQ(client({"--class", windowClass}).openResult, 2) << windowClass;
    }
    // Without "UIPCMAIN" a client takes the network client's window.
    const ClientRun found = client({});
    EXPECT_EQ(found.openResult, 0);
    EXPECT_EQ(found.windowClass, entry.shown.front());
  }
}

TEST_F(WindowModule, AnswersZeroToABadBlockAndChangesNothing) {
  startModule();
  const std::string write = fields({2, 0x033C, 1}) + "01";  // 0x033C := 1
  const std::string end = fields({0});
  struct Case {
    const char* what;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"unknown id", {"raw", write + fields({7, 0x3304, 4}) + end, "send"}},
      {"a record past 0x7F00", {"raw", write + fields({1, 0, 0x7F00, 0}), "send"}},
      {"an offset range past 64 KiB", {"raw", write + fields({1, 0xFFFE, 4, 0, 0}) + end, "send"}},
      {"an atom that names no mapping", {"atom", "0xFFFE", "write", "0x033C", "01", "send"}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    const ClientRun run = client(entry.steps);
    ASSERT_EQ(run.sends.size(), 1u) << run.output;
    EXPECT_EQ(run.sends[0].result, 13);
    EXPECT_EQ(run.sends[0].reply, 0u);
    EXPECT_TRUE(sim->journal().empty());
    EXPECT_EQ(sim->get(0x033C, 1), 0u);
  }
  // The same write in a sound block goes through.
  const ClientRun sound = client({"raw", write + end, "send"});
  ASSERT_EQ(sound.sends.size(), 1u) << sound.output;
  EXPECT_EQ(sound.sends[0].result, 0);
  EXPECT_EQ(sim->journal(), (std::vector<JournalEntry>{{0x033C, 1, {0x01}}}));
}

TEST_F(WindowModule, HeldSendsTimeOutAndServeNothing) {
  startModule();
  sim->fault("timeout");
  const ClientRun frozen = client({"tries", "1", "write", "0x033C", "01", "send"});
  ASSERT_EQ(frozen.sends.size(), 1u) << frozen.output;
  EXPECT_EQ(frozen.sends[0].result, 11);
  EXPECT_EQ(frozen.sends[0].lastError, kErrorTimeout);
  EXPECT_GE(frozen.sends[0].milliseconds, 1900);
  EXPECT_EQ(sim->command("ping"), "");  // the control socket goes on meanwhile

  // Two sends refused, the third (the last try) answered: one write in the journal.
  sim->fault("refuse 2");
  const ClientRun refused = client({"tries", "3", "write", "0x033C", "02", "send"});
  ASSERT_EQ(refused.sends.size(), 1u) << refused.output;
  EXPECT_EQ(refused.sends[0].result, 0);
  EXPECT_EQ(refused.sends[0].sends, 3);
  EXPECT_EQ(sim->journal(), (std::vector<JournalEntry>{{0x033C, 1, {0x02}}}));
  EXPECT_EQ(sim->get(0x033C, 1), 2u);
}

TEST_F(WindowModule, BadDataAndDroppedWindowsFailTheSend) {
  startModule();
  sim->fault("baddata");
  const ClientRun bad = client({"write", "0x033C", "01", "send"});
  ASSERT_EQ(bad.sends.size(), 1u) << bad.output;
  EXPECT_EQ(bad.sends[0].result, 13);
  EXPECT_EQ(bad.sends[0].reply, 2u);
  EXPECT_TRUE(sim->journal().empty());

  // A client that found the window before the drop: its next send fails with an error.
  sim->fault("none");
  test::StandInProcess connected;
  const std::string output = wine->file("connected.log");
  wine->start(connected, "veltrim-wine-client",
              {"tries", "2", "read", "0x3304", "4", "send", "sleep", "1500", "read", "0x3304", "4", "send"}, output);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (parse(0, test::TempFolder::read(output)).sends.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sim->fault("drop");
  while (connected.running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const ClientRun dropped = parse(connected.stop(), test::TempFolder::read(output));
  ASSERT_EQ(dropped.sends.size(), 2u) << dropped.output;
  EXPECT_EQ(dropped.sends[0].result, 0);
  EXPECT_EQ(dropped.sends[1].result, 12);
  EXPECT_EQ(dropped.sends[1].lastError, kErrorInvalidWindow);
  EXPECT_EQ(client({}).openResult, 2);  // and no new client finds it

  sim->fault("none");  // back, under a new window
  const ClientRun back = client({"read", "0x3304", "4", "send"});
  ASSERT_EQ(back.sends.size(), 1u) << back.output;
  EXPECT_EQ(back.sends[0].result, 0);
}

// A second module in the session: by default it does not start over the first's
// windows (nor touches the first's control file, which it would share here);
// "--windows beside" opens its own windows with its own memory beside them.
TEST_F(WindowModule, ASecondModuleStartsOnlyBesideTheFirstOnRequest) {
  startModule(SimStandInOptions().withSim(10));
  const auto refused = wine->run("veltrim-sim-win", {});  // the control file's default is the first's
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("a window of class UIPCMAIN is already there"), std::string::npos) << refused.output;
  EXPECT_EQ(sim->get(0x3308, 4), 0xFADE000Au) << "the first module's control goes on";

  SimStandIn second(SimStandInOptions().asSecondModule().withSim(11));
  EXPECT_EQ(second.get(0x3308, 4), 0xFADE000Bu);
  sim->fault("drop");  // only the second module's windows are left for a look to find
  const ClientRun run = client({"read", "0x3308", "4", "send"});
  ASSERT_EQ(run.sends.size(), 1u) << run.output;
  EXPECT_EQ(run.sends[0].result, 0);
  EXPECT_EQ(run.sends[0].reads, (std::vector<std::string>{"0B00DEFA"}));
}

// What the control port says to a connection that sends text: the first answer
// line, or "closed" when it closes the connection without one.
std::string controlPortReply(const std::string& controlFile, const std::string& text) {
  const auto endpoint = sim::ParseControlFile(test::TempFolder::read(controlFile));
  if (!endpoint) return "no control file";
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint->port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply = "no connection";
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
    reply.clear();
    char buffer[256];
    pollfd ready{fd, POLLIN, 0};
    while (reply.find('\n') == std::string::npos) {
      if (poll(&ready, 1, 5000) != 1) return "no answer";
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        reply = "closed";
        break;
      }
      reply.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return reply.substr(0, reply.find('\n'));
}

bool endsWithin(test::StandInProcess& process, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (process.running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !process.running();
}

TEST_F(WindowModule, TheControlPortServesOnlyWhoPresentsTheSecret) {
  startModule();
  const std::string file = test::TempFolder::read(sim->controlPath());
  const auto endpoint = sim::ParseControlFile(file);
  ASSERT_TRUE(endpoint) << file;
  const std::string secret = endpoint->secret;

  struct Case {
    const char* what;
    std::string text;
    std::string reply;
  };
  std::string wrong = secret;
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  const Case cases[] = {
      {"no secret", "set 0x033C 1 1\n", "closed"},
      {"a wrong secret", wrong + "\nset 0x033C 1 1\n", "closed"},
      {"the secret cut short", secret.substr(0, secret.size() - 1) + "\nset 0x033C 1 1\n", "closed"},
      {"the secret", secret + "\nget 0x3304 4\n", "ok 1232338946"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    EXPECT_EQ(controlPortReply(sim->controlPath(), entry.text), entry.reply);
    EXPECT_EQ(sim->get(0x033C, 1), 0u);  // nothing of a refused connection was carried out
  }
  EXPECT_EQ(client({"read", "0x3304", "4", "send"}).sends.size(), 1u);  // and the module serves on
}

TEST_F(WindowModule, LoadsScenariosByUnixPathAndRefusesWhatIsNoRegularFile) {
  startModule();
  const std::string scenario = wine->file("small.sim");
  test::TempFolder::write(scenario, "0x033C 1 7\n");
  std::filesystem::create_directory(wine->file("folder"));
  EXPECT_EQ(sim->command("load " + scenario), "");
  EXPECT_EQ(sim->get(0x033C, 1), 7u);
  // The same reasons as veltrim-sim's, and never the file's words.
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {wine->file("missing.sim"), ": cannot be read"},
      {wine->file("folder"), ": not a regular file"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.path);
    try {
      sim->command("load " + entry.path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& refused) {
      EXPECT_NE(std::string(refused.what()).find("error " + entry.path + entry.reason), std::string::npos)
          << refused.what();
    }
  }
}

TEST_F(WindowModule, QuitEndsItAndLeavesNothingBehind) {
  startModule();
  const std::string control = sim->controlPath();
  const std::string ready = sim->runtimeFolder() + "/ready";
  ASSERT_TRUE(std::filesystem::exists(ready));

  const int status = sim->stop();

  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(control));
  EXPECT_FALSE(std::filesystem::exists(ready));
  EXPECT_EQ(client({}).openResult, 2);  // its windows have gone
}

TEST_F(WindowModule, EndsWithItsParentProcessAndDoesNotStartWithoutIt) {
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    pause();
    _exit(0);
  }
  test::StandInProcess module;
  const std::string ready = wine->file("ready");
  const std::string control = wine->file("control");
  wine->start(module, "veltrim-sim-win",
              {"--control", control, "--ready-file", ready, "--parent", std::to_string(parent)}, wine->file("sim.log"));
  module.waitForReadyFile(ready);

  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);

  EXPECT_TRUE(endsWithin(module, std::chrono::seconds(5)));
  EXPECT_EQ(module.stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(control));
  EXPECT_FALSE(std::filesystem::exists(ready));

  // A parent that has already gone: it does not start at all.
  const auto late = wine->run("veltrim-sim-win", {"--control", control, "--parent", std::to_string(parent)});
  EXPECT_EQ(late.status, 0) << late.output;
  EXPECT_FALSE(std::filesystem::exists(control));
}

}  // namespace
}  // namespace veltrim
