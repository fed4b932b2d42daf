/*
 * Runs the relay for a test: the constructor starts the native half, the Windows half or both, and
 * only when both are started waits for the native half to report that the Windows half joined,
 * stopping both and throwing with their outputs if it does not. The wait helpers poll a log file,
 * reading it whole each time, until the text appears or the bound passes.
 */
#include "support/processes/RelayProcess.h"

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "TestPaths.h"
#include "WinePaths.h"

namespace veltrim::test {
namespace {

// Rereads the whole output every 20 ms; the deadline is checked only after a read misses, so text
// present on the first read counts even with a zero bound.
bool comes(const std::function<std::string()>& read, const std::string& text, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (read().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

RelayProcess::RelayProcess(WineSession& wine, Start start)
    : wine_(wine),
      readyPath_(files_.file("relay.ready")),
      outputPath_(files_.file("relay.log")),
      windowsOutputPath_(files_.file("relay-win.log")) {
  if (start != Start::WindowsOnly) startNative();
  if (start != Start::NativeOnly) startWindows();
  // A single half has nothing to join, so only Start::Both waits here.
  if (start == Start::Both && !waitForJoin()) {
    const std::string printed = outputs();
    stop();
    throw std::runtime_error("veltrim-relay-win.exe did not join veltrim-relay: " + printed);
  }
}

void RelayProcess::startNative() {
  unlink(readyPath_.c_str());  // what one that was killed left
  native_.start({kRelayPath, "--ready-file", readyPath_, "--parent", std::to_string(getpid())}, outputPath_, false);
  native_.waitForReadyFile(readyPath_);
}

void RelayProcess::startWindows(std::vector<std::string> arguments) {
  wine_.start(windows_, wine_.program("veltrim-relay-win"), std::move(arguments), windowsOutputPath_);
}

bool RelayProcess::waitForJoin(std::chrono::milliseconds bound) const {
  return waitForOutput("veltrim-relay-win.exe joined", bound);
}

bool RelayProcess::waitForOutput(const std::string& text, std::chrono::milliseconds bound) const {
  return comes([this] { return output(); }, text, bound);
}

bool RelayProcess::waitForWindowsOutput(const std::string& text, std::chrono::milliseconds bound) const {
  return comes([this] { return windowsOutput(); }, text, bound);
}

// Returns only the native half's status; the Windows half's result is dropped.
int RelayProcess::stop() {
  windows_.stop();
  return native_.stop();
}

}  // namespace veltrim::test
