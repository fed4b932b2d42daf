#pragma once
// veltrim-relay for one test: run inside a Wine session, in the test's runtime
// folder (VELTRIM_RUNTIME_DIR), with a ready file and the test as its parent. The
// constructor returns once the relay serves (or throws with what it printed); the
// destructor stops it.
//
//   test::WineSession wine;
//   test::RelayProcess relay(wine);
//   EXPECT_TRUE(relay.waitForOutput("veltrim-relay: no module window"));
#include <chrono>
#include <string>

#include "support/StandInProcess.h"
#include "support/TempFolder.h"
#include "support/WineSession.h"

namespace veltrim::test {

class RelayProcess {
 public:
  explicit RelayProcess(WineSession& wine);
  ~RelayProcess() { stop(); }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  // What it printed on standard output and error.
  std::string output() const { return TempFolder::read(outputPath_); }
  // True once its output holds text, within bound.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

  // Stops it (SIGTERM) and waits: the status from waitpid, -1 when it was killed.
  int stop() { return process_.stop(); }
  bool running() { return process_.running(); }
  pid_t pid() const { return process_.pid(); }

 private:
  TempFolder files_;
  std::string readyPath_;
  std::string outputPath_;
  StandInProcess process_;
};

}  // namespace veltrim::test
