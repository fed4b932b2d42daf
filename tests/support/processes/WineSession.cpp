#include "support/processes/WineSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "WinePaths.h"

extern char** environ;

namespace veltrim::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kTemplateBound = std::chrono::seconds(180);  // wineboot on a loaded machine
constexpr auto kServerEndBound = std::chrono::seconds(15);
constexpr auto kBootBound = std::chrono::seconds(120);
constexpr int kBootAttempts = 3;
constexpr int kRunAttempts = 2;
constexpr auto kFailedStartBound = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr const char* kTemplateMark = ".veltrim-complete";
// The menu builder would write desktop entries for the prefix's programs: not ours.
constexpr const char* kDllOverrides = "winemenubuilder.exe=d";
// Between the programs of a test the server stays up this long (faster starts); a
// test that dies without ending its session leaves it behind no longer than that.
constexpr const char* kServerPersistSeconds = "10";

// Runs arguments (with environment, or the test's own when empty) to its end for at
// most bound, its output to outputPath; the exit code, or -1 when it was killed at
// the bound or did not end normally.
int runBounded(std::vector<std::string> arguments, const std::vector<std::string>& environment,
               const std::string& outputPath, std::chrono::milliseconds bound) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int failed =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  const auto deadline = Clock::now() + bound;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

// The loader that makes and boots a prefix of arch: a 32-bit-only prefix takes the
// 32-bit one (wine64 refuses it).
const char* loaderOf(WineArch arch) { return arch == WineArch::Win32 ? kWine32Path : kWine64Path; }

const char* templateOf(WineArch arch) { return arch == WineArch::Win32 ? kWin32PrefixTemplate : kWinePrefixTemplate; }

// What WINEARCH says to wineboot when it makes a prefix of arch.
const char* wineArchOf(WineArch arch) { return arch == WineArch::Win32 ? "win32" : "win64"; }

// The test's environment with the Wine variables for prefix of arch (and no
// display: the prefix is made without windows).
std::vector<std::string> environmentFor(const std::string& prefix, WineArch arch) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    if (text.starts_with("WINEPREFIX=") || text.starts_with("WINEDEBUG=") || text.starts_with("DISPLAY=") ||
        text.starts_with("WINEDLLOVERRIDES=") || text.starts_with("WINEARCH=")) {
      continue;
    }
    variables.push_back(text);
  }
  variables.push_back("WINEPREFIX=" + prefix);
  variables.push_back("WINEDEBUG=-all");
  variables.push_back(std::string("WINEDLLOVERRIDES=") + kDllOverrides);
  variables.push_back(std::string("WINEARCH=") + wineArchOf(arch));
  return variables;
}

// Makes the build's template prefix of arch once; side-by-side test programs wait
// on the lock.
void makeTemplate(WineArch arch) {
  const std::string folder = templateOf(arch);
  if (fs::exists(folder + "/" + kTemplateMark)) return;
  const std::string lockPath = folder + ".lock";
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + lockPath);
  struct Unlock {
    int fd;
    ~Unlock() { close(fd); }
  } unlock{lock};
  if (fs::exists(folder + "/" + kTemplateMark)) return;  // made while we waited
  std::error_code ignored;
  fs::remove_all(folder, ignored);  // what a broken earlier try left
  const auto environment = environmentFor(folder, arch);
  const std::string log = folder + ".log";
  const int made = runBounded({loaderOf(arch), "wineboot", "--init"}, environment, log,
                              std::chrono::duration_cast<std::chrono::milliseconds>(kTemplateBound));
  // wineboot returns before the server has written the registry: wait for its end.
  const int ended = runBounded({kWineServerPath, "-w"}, environment, log + ".server",
                               std::chrono::duration_cast<std::chrono::milliseconds>(kServerEndBound));
  if (made != 0 || ended != 0 || !fs::exists(folder + "/system.reg")) {
    runBounded({kWineServerPath, "-k"}, environment, log + ".server",
               std::chrono::duration_cast<std::chrono::milliseconds>(kServerEndBound));
    throw std::runtime_error("cannot make the Wine prefix " + folder + ": " + TempFolder::read(log));
  }
  TempFolder::write(folder + "/" + kTemplateMark, "");
}

// The prefix's own copy of the template. The system folders (hundreds of MB of
// libraries that nothing writes) are hard-linked; the registry files, which the
// wineserver rewrites, and everything else are copied.
void copyTemplate(const fs::path& from, const std::string& prefix) {
  const fs::path shared[] = {from / "drive_c/windows/system32", from / "drive_c/windows/syswow64",
                             from / "drive_c/windows/winsxs"};
  fs::create_directory(prefix);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path target = prefix / it->path().lexically_relative(from);
    if (it->is_symlink()) {
      fs::copy_symlink(it->path(), target);
    } else if (it->is_directory()) {
      fs::create_directory(target);
    } else if (it->is_regular_file()) {
      bool link = false;
      for (const fs::path& folder : shared) {
        const std::string parent = folder.string() + "/";
        link = link || it->path().string().starts_with(parent);
      }
      if (link) {
        fs::create_hard_link(it->path(), target);
      } else {
        fs::copy_file(it->path(), target);
      }
    }
  }
  fs::remove(prefix + "/" + kTemplateMark);
}

}  // namespace

bool WineSession::Available(WineArch arch) {
  return kWineBuilt && access(kWine64Path, X_OK) == 0 && access(kWineServerPath, X_OK) == 0 &&
         (arch == WineArch::Win64 || access(kWine32Path, X_OK) == 0) &&
         std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

std::string WineSession::Unavailable(WineArch arch) {
  if (Available(arch)) return {};
  if (Available(WineArch::Win64)) return "no 32-bit Wine (Debian's wine32: scripts/install-deps.sh) on this machine";
  return "no Wine programs in this build, or no Wine or Xvfb";
}

WineSession::WineSession(WineArch arch) : arch_(arch), prefix_(folder_.file("prefix")) {
  makeTemplate(arch_);
  display_.emplace();
  setVariable("WINEPREFIX", prefix_);
  setVariable("WINEARCH", wineArchOf(arch_));
  setVariable("WINEDEBUG", "-all");
  setVariable("WINEDLLOVERRIDES", kDllOverrides);
  setVariable("DISPLAY", display_->name());
  // On a loaded machine a boot can fail at once (a process of the session that
  // dies before it has started): such a start is made again from a fresh copy.
  // One that used up its bound is not, and neither is one whose server would not end.
  std::string reasons;
  for (int attempt = 1; attempt <= kBootAttempts; ++attempt) {
    const auto started = Clock::now();
    std::string reason;
    try {
      reason = boot(attempt);
    } catch (const std::exception& failure) {  // the copy of the template
      reason = failure.what();
    }
    if (reason.empty()) return;
    reasons += "\nattempt " + std::to_string(attempt) + ": " + reason;
    const bool ended = endServer();
    if (!ended) reasons += " (and its wineserver did not end)";
    if (!ended || Clock::now() - started >= kBootBound) break;
  }
  restoreVariables();
  throw std::runtime_error("cannot start the Wine session:" + reasons);
}

std::string WineSession::boot(int attempt) {
  std::error_code ignored;
  fs::remove_all(prefix_, ignored);  // what an earlier attempt left
  copyTemplate(templateOf(arch_), prefix_);
  const std::string serverLog = folder_.file("wineserver-" + std::to_string(attempt) + ".log");
  const int started = runBounded({kWineServerPath, "-p", kServerPersistSeconds}, {}, serverLog,
                                 std::chrono::duration_cast<std::chrono::milliseconds>(kServerEndBound));
  if (started != 0) return "wineserver -p ended with " + std::to_string(started) + ": " + TempFolder::read(serverLog);
  // The session's first program boots it (its services and devices); done here,
  // with a bound of its own, the test's programs start in a fraction of a second
  // and the ready bounds of the fixtures hold on a loaded machine too. wineboot
  // returns once the services run: the session is ready then.
  const std::string bootLog = folder_.file("wineboot-" + std::to_string(attempt) + ".log");
  const int booted = runBounded({loaderOf(arch_), "wineboot"}, {}, bootLog,
                                std::chrono::duration_cast<std::chrono::milliseconds>(kBootBound));
  if (booted == 0) return {};
  return "wineboot " +
         (booted == -1 ? std::string("was killed or did not end in time") : "ended with " + std::to_string(booted)) +
         ": " + TempFolder::read(bootLog);
}

WineSession::~WineSession() {
  if (!end()) std::fprintf(stderr, "WineSession: the wineserver of %s did not end in time\n", prefix_.c_str());
  restoreVariables();
}

void WineSession::restoreVariables() {
  for (auto& [name, value] : previous_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  previous_.clear();
}

void WineSession::setVariable(const char* name, const std::string& value) {
  const char* previous = std::getenv(name);
  previous_.emplace_back(name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
  setenv(name, value.c_str(), 1);
}

std::string WineSession::program(const std::string& name) const {
  return arch_ == WineArch::Win32 ? "i686/" + name : name;
}

std::vector<std::string> WineSession::Command(const std::string& name, std::vector<std::string> arguments) {
  const std::string program = std::string(kWineProgramDir) + "/" + name;
  const bool is32Bit = name.starts_with("i686/");
  std::vector<std::string> command = {is32Bit ? kWine32Path : kWine64Path, program + ".exe"};
  command.insert(command.end(), std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
  return command;
}

void WineSession::start(StandInProcess& process, const std::string& name, std::vector<std::string> arguments,
                        const std::string& outputPath) {
  process.start(Command(name, std::move(arguments)), outputPath, false);
}

WineSession::Result WineSession::run(const std::string& name, std::vector<std::string> arguments,
                                     std::chrono::milliseconds bound) {
  Result result;
  for (int attempt = 1; attempt <= kRunAttempts; ++attempt) {
    const std::string output = folder_.file("run-" + std::to_string(++runs_) + ".log");
    const auto started = Clock::now();
    result.status = runBounded(Command(name, arguments), {}, output, bound);
    result.output = TempFolder::read(output);
    // Every program of ours says something once it runs: one that failed at once
    // without a word never got going (as a start can fail on a loaded machine).
    const bool neverRan = result.status != 0 && result.output.empty() && Clock::now() - started < kFailedStartBound;
    if (!neverRan) break;
  }
  return result;
}

bool WineSession::end() {
  if (ended_) return true;
  ended_ = true;
  return endServer();
}

bool WineSession::endServer() {
  const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(kServerEndBound);
  const std::vector<std::string> environment = environmentFor(prefix_, arch_);
  // -k ends every program of the prefix and then the server; -w waits for the
  // server to be gone, so the prefix can be removed.
  const int killed = runBounded({kWineServerPath, "-k"}, environment, folder_.file("wineserver-end.log"), bound);
  const int waited = runBounded({kWineServerPath, "-w"}, environment, folder_.file("wineserver-end.log"), bound);
  return killed != -1 && waited == 0;
}

}  // namespace veltrim::test
