#pragma once
// A private Wine session for one test: its own Wine prefix, its own wineserver and
// a virtual display (Xvfb) for the windows of the programs in it.
//
// While the session lives, WINEPREFIX, WINEDEBUG (-all), WINEDLLOVERRIDES and
// DISPLAY of the test process name it, so every program the test starts (through
// start(), run() or any other fixture) runs in it; the destructor puts the old
// values back. Programs of one session share one wineserver: they see each other's
// windows, atoms, registered messages and named mappings, and nothing of another
// test's session.
//
// A fresh prefix costs Wine some 15 s to make. The first session of a build makes
// one in the build folder (kWinePrefixTemplate, under a lock, so test programs
// running side by side wait for each other); every session starts from a copy of
// it (its large system files hard-linked), which takes a fraction of a second. The
// constructor then boots the session (its wineserver, services and devices: 2 to 4
// s, more on a loaded machine), so the test's programs start in a fraction of a
// second. A boot that fails at once (as one can on a loaded machine) is made again
// from a fresh copy; when none succeeds, the failure names each attempt's reason.
//
//   if (!test::WineSession::Available()) GTEST_SKIP() << "no Wine in this build";
//   test::WineSession wine;
//   test::StandInProcess module;
//   wine.start(module, "veltrim-sim-win", {"--ready-file", ready}, log);
//   module.waitForReadyFile(ready);
//   const auto result = wine.run("veltrim-wine-client", {"read", "0x3304", "4", "send"});
//   EXPECT_EQ(result.status, 0) << result.output;
//
// A session is 64-bit (WineArch::Win64: 64-bit programs, and 32-bit ones where the
// 32-bit Wine is installed) or 32-bit only (WineArch::Win32: a prefix made with
// WINEARCH=win32, as older simulators are run; it needs Debian's wine32, and runs
// only the 32-bit builds "i686/<name>", which program() names):
//
//   const std::string missing = test::WineSession::Unavailable(test::WineArch::Win32);
//   if (!missing.empty()) GTEST_SKIP() << missing;
//   test::WineSession wine(test::WineArch::Win32);
//   wine.start(module, wine.program("veltrim-sim-win"), {...}, log);
//
// Stop the session's programs (their StandInProcess objects) before the session
// ends; the destructor ends the wineserver (wineserver -k, bounded), which ends any
// program of the session still running.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures/TempFolder.h"
#include "support/processes/StandInProcess.h"
#include "support/processes/VirtualDisplay.h"

namespace veltrim::test {

enum class WineArch { Win64, Win32 };

class WineSession {
 public:
  // True when this build has its Windows programs and Wine (VELTRIM_WINDOWS_PROGRAMS,
  // VELTRIM_WINE) and Xvfb is there; for Win32, when the 32-bit Wine is there too.
  static bool Available(WineArch arch = WineArch::Win64);
  // Empty when Available(arch), else why not: a test's reason to skip.
  static std::string Unavailable(WineArch arch);

  // Throws std::runtime_error when the session cannot be made.
  explicit WineSession(WineArch arch = WineArch::Win64);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  const std::string& prefix() const { return prefix_; }
  const std::string& display() const { return display_->name(); }
  // A scratch folder of the session (ready files, journals, logs), removed with it.
  std::string file(const std::string& name) const { return folder_.file(name); }

  // The build's program name as this session runs it: "i686/<name>" (its 32-bit
  // build) in a 32-bit-only session, else name.
  std::string program(const std::string& name) const;

  // The command that runs the build's Windows program name (bin/<name>.exe) with
  // the loader of its kind. "i686/<name>" names a 32-bit one.
  static std::vector<std::string> Command(const std::string& name, std::vector<std::string> arguments);

  // Starts the program name (as Command) as process, its output (standard output
  // and error) going to outputPath.
  void start(StandInProcess& process, const std::string& name, std::vector<std::string> arguments,
             const std::string& outputPath);

  struct Result {
    int status = -1;     // the exit code; -1 when it did not end normally within the bound
    std::string output;  // standard output and error
  };
  // Runs the program name (as Command) to its end, for at most bound. A run that
  // failed at once without any output (its start failed) is made once more.
  Result run(const std::string& name, std::vector<std::string> arguments,
             std::chrono::milliseconds bound = std::chrono::seconds(30));

  // Ends the wineserver and every program of the session (bounded); true when it
  // ended. The destructor does it too.
  bool end();

 private:
  // One start of the session from a fresh copy of the template: its server, then
  // its boot. Empty text once it is ready, else why it is not.
  std::string boot(int attempt);
  // Ends the session's server and every program in it (bounded); true when it ended.
  bool endServer();
  void setVariable(const char* name, const std::string& value);
  void restoreVariables();

  WineArch arch_;
  TempFolder folder_;
  std::string prefix_;
  std::optional<VirtualDisplay> display_;
  std::vector<std::pair<std::string, std::optional<std::string>>> previous_;  // variables to put back
  bool ended_ = false;
  int runs_ = 0;
};

}  // namespace veltrim::test
