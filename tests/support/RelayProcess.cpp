/*
 * Starts veltrim-relay in the given Wine session, with its output in a private folder, and waits
 * for its ready file. waitForOutput rereads that output every 20 ms until it holds the text or the
 * bound passes.
 */
#include "support/RelayProcess.h"

#include <unistd.h>

#include <thread>

namespace veltrim::test {

RelayProcess::RelayProcess(WineSession& wine)
    : readyPath_(files_.file("relay.ready")), outputPath_(files_.file("relay.log")) {
  wine.start(process_, "veltrim-relay", {"--ready-file", readyPath_, "--parent", std::to_string(getpid())},
             outputPath_);
  process_.waitForReadyFile(readyPath_);
}

bool RelayProcess::waitForOutput(const std::string& text, std::chrono::milliseconds bound) const {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace veltrim::test
