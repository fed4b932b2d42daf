#pragma once
// Runs the simulator module stand-in (veltrim-sim) for one test.
//
// The stand-in runs as a child process in a private runtime folder, which also
// becomes VELTRIM_RUNTIME_DIR of the test process for the fixture's life, so the
// link in the test and any Veltrim program the test starts find it. The
// constructor returns once the stand-in is ready (or throws); the destructor stops
// it (SIGTERM, then SIGKILL after a bound), restores the environment and removes
// the folder.
//
//   test::SimStandIn sim(test::SimStandInOptions().withSim(10).withScenario("demo.sim"));
//   ASSERT_TRUE(link.ConnectSimulator());    // a simlink::ModuleLink of the test's own
//   sim.clearJournal();                      // drop the handshake's write to 0x330A
//   ... code under test writes ...
//   EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{{0x033C, 1, {0x01}}}));
//   EXPECT_EQ(sim.get(0x0BC8, 2), 32767u);
//
// With throughRelay (VELTRIM_TEST_MODULE=relay in the environment sets it for
// every stand-in), the stand-in is its Windows build (veltrim-sim-win) in a Wine
// session of its own, and veltrim-relay joins it to the runtime folder: the
// program and the link in the test meet the module through the relay, and the
// memory, journal and control commands are the same. With wineArch Win32 the
// session is 32-bit only, and both Windows programs are their 32-bit builds.
//
// Failures to reach the stand-in throw std::runtime_error, which fails the test.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/RelayProcess.h"
#include "support/processes/StandInProcess.h"
#include "support/processes/WineSession.h"

namespace veltrim::test {

// True when VELTRIM_TEST_MODULE is "relay": the stand-ins run behind the relay.
bool RelayWanted();

struct SimStandInOptions {
  // The program with any words before its options; empty: veltrim-sim. The Windows
  // build runs as WineSession::Command("veltrim-sim-win", {}) inside a WineSession.
  std::vector<std::string> command;
  std::string mode = "fsuipc";                 // "fsuipc", "wideclient" or "xpuipc"
  std::optional<int> sim;                      // the simulator number (default 8)
  std::optional<std::uint32_t> simWord;        // the whole simulator word instead
  std::optional<std::uint32_t> moduleVersion;  // default 0x49740002
  std::string scenario;                        // a path, or a file name in kScenarioDir
  std::vector<std::string> extraArguments;
  bool throughRelay = RelayWanted();    // veltrim-sim-win under Wine behind veltrim-relay (not with a command)
  WineArch wineArch = WineArch::Win64;  // the relay's Wine session
  bool secondModule = false;            // see asSecondModule()

  SimStandInOptions& withRelay(bool value = true) {
    throughRelay = value;
    return *this;
  }
  // A second module beside the one in the Wine session that is there (a stand-in's
  // through the relay, or the test's own session): veltrim-sim-win with its
  // windows beside the first's ("--windows beside"), its files in a folder of its
  // own. The runtime folder stays the first's, so links and the relay go on
  // meeting there.
  SimStandInOptions& asSecondModule() {
    secondModule = true;
    throughRelay = false;
    command = WineSession::Command("veltrim-sim-win", {"--windows", "beside"});
    return *this;
  }
  SimStandInOptions& withWineArch(WineArch value) {
    wineArch = value;
    return *this;
  }
  SimStandInOptions& withCommand(std::vector<std::string> value) {
    command = std::move(value);
    return *this;
  }
  SimStandInOptions& withMode(std::string value) {
    mode = std::move(value);
    return *this;
  }
  SimStandInOptions& withSim(int value) {
    sim = value;
    return *this;
  }
  SimStandInOptions& withSimWord(std::uint32_t value) {
    simWord = value;
    return *this;
  }
  SimStandInOptions& withModuleVersion(std::uint32_t value) {
    moduleVersion = value;
    return *this;
  }
  SimStandInOptions& withScenario(std::string value) {
    scenario = std::move(value);
    return *this;
  }
  SimStandInOptions& withArgument(std::string value) {
    extraArguments.push_back(std::move(value));
    return *this;
  }
};

// One write a client made, as the stand-in's journal shows it.
struct JournalEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const JournalEntry&) const = default;
};

class SimStandIn {
 public:
  explicit SimStandIn(SimStandInOptions options = {});
  ~SimStandIn();
  SimStandIn(const SimStandIn&) = delete;
  SimStandIn& operator=(const SimStandIn&) = delete;

  // The runtime folder it made, where its files are (a second module's files are
  // in a folder of its own).
  const std::string& runtimeFolder() const { return runtime_ ? runtime_->path() : ownFolder_->path(); }
  const std::string& controlPath() const { return controlPath_; }
  pid_t pid() const { return process_.pid(); }

  // Memory edits (not journaled) and reads. Sizes as in the scenario format.
  void set(std::uint32_t offset, int size, std::int64_t value);
  void setReal(std::uint32_t offset, int size, double value);
  void setBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes);
  void setString(std::uint32_t offset, std::string_view text);  // with its NUL
  std::uint64_t get(std::uint32_t offset, int size);            // unsigned, little-endian
  double getReal(std::uint32_t offset, int size);
  std::vector<std::uint8_t> getBytes(std::uint32_t offset, std::size_t count);

  // "none", "timeout" (stop answering), "drop" (close clients, refuse new ones),
  // "refuse N" (drop the next N sends at once, then answer), "baddata" (answer
  // every send with 2 and serve no block).
  void fault(std::string_view kind);

  // Any control command; returns the answer after "ok" (throws on "error ...").
  std::string command(std::string_view line);

  std::vector<JournalEntry> journal() const;
  void clearJournal();

  // Stops the stand-in (SIGTERM; the Windows build, which Wine would end at once
  // on SIGTERM, is sent "quit") and waits for it; its exit status (from waitpid),
  // or -1 when it had to be killed. Later calls return the same status.
  int stop();
  bool running() { return process_.running(); }

  // The relay in front of the stand-in; nullptr without throughRelay.
  RelayProcess* relay() { return relay_.get(); }
  WineSession* wine() { return wine_.get(); }  // the relay's session

 private:
  void start(const SimStandInOptions& options);

  std::unique_ptr<WineSession> wine_;           // first made, last gone: its programs end before it
  std::optional<ScopedRuntimeFolder> runtime_;  // none for a second module
  std::optional<TempFolder> ownFolder_;         // a second module's files
  std::string controlPath_;
  std::string journalPath_;
  std::string readyPath_;
  std::string logPath_;
  StandInProcess process_;
  std::unique_ptr<RelayProcess> relay_;
};

}  // namespace veltrim::test
