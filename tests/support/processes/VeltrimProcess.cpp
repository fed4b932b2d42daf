/*
 * Copies the shipped files and the built program into a temporary folder, then runs the program as
 * a forked child. Its output, message-box log and window-state dump go to files named after
 * outputsName in a separate outputs folder. The child sets the environment after fork, so the
 * test's own environment stays unchanged. It then runs the program directly, under unshare -n
 * without network, or under unshare -m with a shell that mounts the folder read-only. running()
 * reaps the child once and keeps its exit code, and the waits poll it every 20 ms.
 */
#include "support/processes/VeltrimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "TestPaths.h"

namespace veltrim::test {
namespace {

namespace fs = std::filesystem;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Mounts the folder read-only over itself in a private mount namespace, then
// starts the program from it: a folder that even root cannot write.
constexpr const char* kReadOnlyLauncher =
    "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$0/Veltrim\"";

[[noreturn]] void execProgram(const std::string& folder, const RunOptions& options, const std::string& outputPath) {
  // If the file cannot be opened, the program keeps the test's standard output and error.
  const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  setenv("QT_QPA_PLATFORM", options.qtPlatform.c_str(), 1);
  // These values are set after QT_QPA_PLATFORM with overwrite on, so an entry in environment can
  // replace the platform.
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  const std::string program = folder + "/Veltrim";
  if (options.readOnlyFolder) {
    // The folder is the shell's $0, so "$0" in the launcher is the folder path. exec then replaces
    // the shell with the program.
    execlp("unshare", "unshare", "-m", "sh", "-c", kReadOnlyLauncher, folder.c_str(), static_cast<char*>(nullptr));
  } else if (options.withoutNetwork) {
    execlp("unshare", "unshare", "-n", program.c_str(), static_cast<char*>(nullptr));
  } else {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  }
  // Reached only when exec fails. 127 is the shell's code for a command that cannot run, and _exit
  // skips the atexit handlers and stdio flushing of the forked copy.
  _exit(127);
}

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> result;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

}  // namespace

// The built program with the program files as shipped: a run from the build tree
// saves its own settings and log there, which must not reach the tests.
ProgramCopy::ProgramCopy() : folder_(temp_.file("Veltrim")), outputs_(temp_.file("outputs")) {
  // fs::copy creates folder_. copy_file then throws if the shipped files already hold a file named
  // Veltrim.
  fs::copy(kShippedFilesDir, folder_, fs::copy_options::recursive);
  fs::copy_file(kProgramPath, file("Veltrim"));
  for (const char* empty : {"Cockpits/Default/stick", "text"}) fs::create_directories(file(empty));
  fs::create_directories(outputs_);
}

VeltrimProcess::VeltrimProcess(const ProgramCopy& copy, RunOptions options)
    : boxesPath_(copy.outputs() + "/" + options.outputsName + "-boxes.txt"),
      statePath_(copy.outputs() + "/" + options.outputsName + "-window.txt"),
      outputPath_(copy.outputs() + "/" + options.outputsName + "-output.txt") {
  // emplace keeps any entry the caller already set, but messageBoxes() and window() still read
  // boxesPath_ and statePath_.
  options.environment.emplace("VELTRIM_MESSAGEBOX_LOG", boxesPath_);
  options.environment.emplace("VELTRIM_STATE_DUMP", statePath_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // execProgram never returns, so only the parent continues past this line.
  if (pid_ == 0) execProgram(copy.folder(), options, outputPath_);
}

VeltrimProcess::~VeltrimProcess() {
  if (running()) {
    // SIGKILL, so the destructor never waits on a program that is slow to act on SIGTERM. The
    // blocking waitpid then reaps it.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool VeltrimProcess::running() {
  // Once exitCode_ is set, the pid has been reaped, so waitpid is not called again on a pid that
  // may now be reused.
  if (exitCode_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A death by signal is reported as the shell reports it: SIGTERM (15) gives 143.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

windows::WindowState VeltrimProcess::window() const { return windows::ReadWindowStateDump(statePath_); }

bool VeltrimProcess::waitForWindow(const std::function<bool(const windows::WindowState&)>& predicate,
                                   std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    if (predicate(window())) return true;
    // After the program ends, one last read catches a state it dumped just before it exited.
    if (!running()) return predicate(window());
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

void VeltrimProcess::requestExit() { sendSignal(SIGTERM); }

void VeltrimProcess::sendSignal(int signal) {
  // Signals go only to a child that has not been reaped.
  if (running()) kill(pid_, signal);
}

std::optional<int> VeltrimProcess::waitForExit(std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (running()) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
  return exitCode_;
}

std::vector<std::string> VeltrimProcess::messageBoxes() const { return lines(boxesPath_); }

std::string VeltrimProcess::output() const { return TempFolder::read(outputPath_); }

bool ReadOnlyMountsAvailable() {
  // Tries the launcher's bind and read-only remount on /tmp in a throwaway mount namespace.
  // Success means a read-only run can work here.
  return std::system(
             "unshare -m sh -c 'mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp /tmp' "
             ">/dev/null 2>&1") == 0;
}

}  // namespace veltrim::test
