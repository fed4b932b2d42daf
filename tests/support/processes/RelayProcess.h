#pragma once
// veltrim-relay for one test, in its two halves: the native half in the test's
// runtime folder (VELTRIM_RUNTIME_DIR) with a ready file and the test as its
// parent, and veltrim-relay-win.exe in a Wine session (its 32-bit build in a
// 32-bit-only session). The constructor returns
// once the Windows half has joined (or throws with what both printed); the
// destructor stops both.
//
//   test::WineSession wine;
//   test::RelayProcess relay(wine);
//   EXPECT_TRUE(relay.waitForOutput("no module window"));
#include <chrono>
#include <string>

#include "support/fixtures/TempFolder.h"
#include "support/processes/StandInProcess.h"
#include "support/processes/WineSession.h"

namespace veltrim::test {

class RelayProcess {
 public:
  enum class Start { Both, NativeOnly, WindowsOnly };
  explicit RelayProcess(WineSession& wine, Start start = Start::Both);
  ~RelayProcess() { stop(); }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  // The native half: started (its output anew), and its ready file there.
  void startNative();
  // The Windows half, started in the session (arguments are its own).
  void startWindows(std::vector<std::string> arguments = {});
  // True once the native half says the Windows half joined, within bound.
  bool waitForJoin(std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

  // What the native half printed on standard output and error.
  std::string output() const { return TempFolder::read(outputPath_); }
  // What the Windows half printed.
  std::string windowsOutput() const { return TempFolder::read(windowsOutputPath_); }
  // True once the native half's output holds text, within bound.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
  bool waitForWindowsOutput(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

  // Stops both halves (SIGTERM) and waits: the native half's status from
  // waitpid, -1 when it was killed.
  int stop();
  StandInProcess& native() { return native_; }
  StandInProcess& windows() { return windows_; }
  bool running() { return native_.running(); }
  pid_t pid() const { return native_.pid(); }
  // Both outputs, for a failure's message.
  std::string outputs() const { return output() + "--- veltrim-relay-win.exe:\n" + windowsOutput(); }

 private:
  WineSession& wine_;
  TempFolder files_;
  std::string readyPath_;
  std::string outputPath_;
  std::string windowsOutputPath_;
  StandInProcess native_;
  StandInProcess windows_;
};

}  // namespace veltrim::test
