#pragma once
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/Shell.h"

namespace veltrim::system {

// Hands the target to xdg-open (found on PATH, started without a shell, so the
// target is only ever one argument) and waits a few seconds for its verdict. An
// opener still running then has launched its program and counts as success.
class XdgShell final : public platform::Shell {
 public:
  explicit XdgShell(std::chrono::milliseconds verdictWait = std::chrono::seconds(4)) : verdictWait_(verdictWait) {}
  int openDocument(const std::string& target) override;

 private:
  void reapFinishedOpeners();
  std::chrono::milliseconds verdictWait_;
  std::vector<pid_t> stillRunning_;
};

}  // namespace veltrim::system
