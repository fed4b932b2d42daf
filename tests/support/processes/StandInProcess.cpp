/*
 * Starts a program with posix_spawn, sending its standard output and error to one file, then
 * watches it by polling. waitForReadyFile checks for a file, running() does a non-blocking
 * waitpid, and stop() sends SIGTERM and then SIGKILL after five seconds. When running() reaps an
 * ended child it saves the status and sets pid_ to -1, so later running() and stop() calls return
 * at once with that status. start must come first for the other calls to act on anything.
 */
#include "support/processes/StandInProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/fixtures/TempFolder.h"

extern char** environ;

namespace veltrim::test {
namespace {

constexpr auto kReadyBound = std::chrono::seconds(10);
constexpr auto kStopBound = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(5);

}  // namespace

void StandInProcess::start(std::vector<std::string> arguments, const std::string& outputPath, bool appendOutput) {
  name_ = arguments.at(0);
  outputPath_ = outputPath;
  std::vector<char*> argv;
  // argv points into the strings of the by-value arguments, so the pointers stay valid until
  // posix_spawn has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With appendOutput, a restarted program adds to the same output file instead of erasing what it
  // wrote before.
  const int mode = O_WRONLY | O_CREAT | (appendOutput ? O_APPEND : O_TRUNC);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), mode, 0600);
  // Standard error becomes a copy of the newly opened standard output, so this action must follow
  // the open.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // posix_spawn, not posix_spawnp: name_ must be a path, because PATH is not searched. The child
  // inherits the test process's environment as it is now.
  const int failed = posix_spawn(&pid_, name_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    // With -1, running() and stop() treat a program that failed to start as never started.
    pid_ = -1;
    throw std::runtime_error("cannot start " + name_);
  }
}

void StandInProcess::waitForReadyFile(const std::string& readyPath) {
  const auto deadline = std::chrono::steady_clock::now() + kReadyBound;
  while (access(readyPath.c_str(), F_OK) != 0) {
    // Checking running() here ends the wait at once for a program that crashed, with its output,
    // instead of at the 10 s bound.
    if (!running()) throw std::runtime_error(name_ + " ended before it was ready: " + TempFolder::read(outputPath_));
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error(name_ + " was not ready in time: " + TempFolder::read(outputPath_));
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

bool StandInProcess::running() {
  if (pid_ < 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = status;
    return false;
  }
  return true;
}

int StandInProcess::stop() {
  // status_ starts at 0, so stop() on a program that was never started returns 0.
  if (!running()) return status_;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopBound;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends. Setting -1 lets callers tell a kill
      // from an exit.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      status_ = -1;
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return status_;
}

}  // namespace veltrim::test
