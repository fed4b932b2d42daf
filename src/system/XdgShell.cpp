#include "system/XdgShell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

extern char** environ;

namespace veltrim::system {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);

// xdg-open's exit codes.
constexpr int kOpenerSyntaxError = 1;
constexpr int kOpenerFileMissing = 2;
constexpr int kOpenerToolMissing = 3;
constexpr int kOpenerActionFailed = 4;
constexpr int kOpenerNoPermission = 5;

// Desktop openers say so in their error text when no program handles a type.
bool reportsNoHandler(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* phrase : {"no application", "no method", "no handler", "no default"}) {
    if (text.find(phrase) != std::string::npos) return true;
  }
  return false;
}

std::string readAll(std::FILE* file) {
  std::string text;
  if (file == nullptr) return text;
  std::rewind(file);
  char buffer[1024];
  std::size_t got = 0;
  while (text.size() < 64 * 1024 && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  return text;
}

int verdictOf(int status, std::FILE* errorText) {
  if (!WIFEXITED(status)) return platform::kShellOpenFailed;
  switch (WEXITSTATUS(status)) {
    case 0:
      return platform::kShellLaunched;
    case kOpenerSyntaxError:
    case kOpenerFileMissing:
      return platform::kShellFileNotFound;
    case kOpenerToolMissing:
      return platform::kShellNoAssociation;
    case kOpenerActionFailed:
      return reportsNoHandler(readAll(errorText)) ? platform::kShellNoAssociation : platform::kShellOpenFailed;
    case kOpenerNoPermission:
      return platform::kShellAccessDenied;
    default:
      return platform::kShellOpenFailed;
  }
}

int spawnFailure(int error) {
  if (error == ENOENT) return platform::kShellNoAssociation;  // no opener installed at all
  if (error == EACCES) return platform::kShellAccessDenied;
  return platform::kShellOutOfResources;
}

// A target that starts with "-" would be read as an option of the opener; the
// same file named relative to "." is not.
std::string asArgument(const std::string& target) {
  return !target.empty() && target.front() == '-' ? "./" + target : target;
}

class SpawnSetup {
 public:
  explicit SpawnSetup(int errorFd) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    // The opened program must not inherit our sockets, locks or shared memory.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

int XdgShell::openDocument(const std::string& target) {
  reapFinishedOpeners();
  // A file rather than a pipe for the opener's error text: a program it leaves
  // running keeps writing there without ever stalling or breaking.
  std::unique_ptr<std::FILE, FileCloser> errorText(std::tmpfile());
  const int errorFd = errorText ? fileno(errorText.get()) : -1;
  if (errorFd >= 0) fcntl(errorFd, F_SETFD, FD_CLOEXEC);

  std::string program = "xdg-open";
  std::string argument = asArgument(target);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  int spawned = 0;
  {
    SpawnSetup setup(errorFd);
    spawned = posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes, argv, environ);
  }
  if (spawned != 0) return spawnFailure(spawned);

  const auto deadline = std::chrono::steady_clock::now() + verdictWait_;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return verdictOf(status, errorText.get());
    if (done < 0 && errno != EINTR) return platform::kShellLaunched;  // reaped elsewhere: nothing to judge
    std::this_thread::sleep_for(kPollStep);
  }
  stillRunning_.push_back(child);
  return platform::kShellLaunched;
}

void XdgShell::reapFinishedOpeners() {
  std::erase_if(stillRunning_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace veltrim::system
