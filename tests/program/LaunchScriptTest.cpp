// scripts/launch.sh, what scripts/run.sh runs once it has built: it starts both
// stand-ins, says where their files are, runs the program against them, and
// stops with the stand-in's own error when one of them does not come up. Run
// without a display, on a private build folder, runtime folder and port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TempFolder.h"
#include "support/processes/VeltrimProcess.h"

extern char** environ;

namespace veltrim::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPollStep = 50ms;

// A build folder as launch.sh expects it: the stand-ins as built and a fresh copy
// of the program folder (never build/program, which runs by hand write to).
class LaunchFolder {
 public:
  LaunchFolder() : path_(fs::canonical(build_.path()).string()) {
    fs::create_directories(file("bin"));
    fs::create_symlink(kSimStandInPath, file("bin/veltrim-sim"));
    fs::create_symlink(kTrackStandInPath, file("bin/veltrim-track"));
    fs::create_directory_symlink(program_.folder(), file("program"));
  }
  // As the script names it (symbolic links resolved).
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  ProgramCopy program_;
  TempFolder build_;
  std::string path_;
};

// A loopback port that this test listens on, so that nothing else can take it.
class HeldPort {
 public:
  HeldPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no loopback port to hold");
    }
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { release(); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  int port() const { return port_; }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  int port_ = 0;
};

// launch.sh run in a process group of its own, without DISPLAY; whatever of the
// group is left at the end (the script, the stand-ins, the program) is killed.
class LaunchRun {
 public:
  LaunchRun(const LaunchFolder& folder, const std::map<std::string, std::string>& variables)
      : outputPath_(folder.file("launch-output.txt")) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && !variables.contains(name)) environment.push_back(entry);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string bash = "/bin/bash";
    std::string script = kLaunchScript;
    std::string build = folder.path();
    char* argv[] = {bash.data(), script.data(), build.data(), nullptr};

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      setpgid(0, 0);
      const int out = open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int in = open("/dev/null", O_RDONLY);
      if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
      }
      if (in >= 0) dup2(in, STDIN_FILENO);
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
  }
  ~LaunchRun() {
    // The script is reaped only here, so its group cannot have been handed on.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LaunchRun(const LaunchRun&) = delete;
  LaunchRun& operator=(const LaunchRun&) = delete;

  // The script's exit status once it ended, nullopt when it still ran at the bound.
  std::optional<int> waitForEnd(std::chrono::milliseconds bound) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
        return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(kPollStep);
    }
  }
  // SIGTERM to the whole group: the program presses Exit, the stand-ins end.
  void terminate() const { kill(-pid_, SIGTERM); }
  std::string output() const { return TempFolder::read(outputPath_); }

 private:
  std::string outputPath_;
  pid_t pid_ = -1;
};

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LaunchScriptTest : public ::testing::Test {
 protected:
  std::map<std::string, std::string> variables(int trackPort) const {
    return {{"VELTRIM_TRACK_PORT", std::to_string(trackPort)},
            {"VELTRIM_MESSAGEBOX_LOG", folder.file("boxes.txt")},
            {"VELTRIM_RUNTIME_DIR", runtime.path()}};
  }
  bool simServes() const { return fs::exists(runtime.path() + "/veltrim-sim.control"); }

  ScopedRuntimeFolder runtime;
  LaunchFolder folder;
};

TEST_F(LaunchScriptTest, RunsTheProgramAgainstBothStandInsAndNamesTheJournal) {
  std::optional<HeldPort> free;
  free.emplace();
  const int port = free->port();
  free->release();  // free now, for the tracking stand-in
  const LaunchRun run(folder, variables(port));
  const std::string journal = folder.file("sim-journal.txt");
  const auto programWrote = [&journal] { return contains(TempFolder::read(journal), "0x033C 1 01"); };
  const auto programReady = [this] {
    return windows::ReadWindowStateDump(folder.file("program-window.txt")).panel2 == "FS Ready";
  };

  ASSERT_TRUE(waitFor(programReady, 30s)) << run.output();
  EXPECT_TRUE(waitFor(programWrote, 5s)) << TempFolder::read(journal);
  const std::string output = run.output();
  EXPECT_TRUE(contains(output, "shows as a line in " + journal)) << output;
  EXPECT_TRUE(contains(output, "veltrim-track is listening on 127.0.0.1:" + std::to_string(port))) << output;
  EXPECT_TRUE(contains(output, "No display: running Veltrim")) << output;

  run.terminate();
  ASSERT_TRUE(run.waitForEnd(20s).has_value()) << run.output();
  EXPECT_FALSE(simServes());
}

// Each stand-in that cannot start stops the launch with its own reason, at once,
// before the program starts; what was started is stopped again.
TEST_F(LaunchScriptTest, AStandInThatDoesNotStartStopsTheLaunchWithItsError) {
  {
    SCOPED_TRACE("the tracking stand-in's port is taken");
    const HeldPort taken;
    const LaunchRun run(folder, variables(taken.port()));
    const auto status = run.waitForEnd(20s);
    const std::string output = run.output();
    ASSERT_TRUE(status.has_value()) << output;
    EXPECT_NE(*status, 0);
    EXPECT_TRUE(contains(output, "veltrim-track: cannot listen on 127.0.0.1:" + std::to_string(taken.port())))
        << output;
    EXPECT_TRUE(contains(output, "veltrim-track did not start")) << output;
    EXPECT_FALSE(contains(output, "is listening")) << output;
    EXPECT_FALSE(contains(output, "running Veltrim")) << output;
    EXPECT_FALSE(fs::exists(folder.file("program-window.txt")));
    EXPECT_FALSE(simServes());  // stopped again
  }
  {
    SCOPED_TRACE("the simulator stand-in has no runtime folder");
    const HeldPort unused;
    auto settings = variables(unused.port());
    TempFolder::write(folder.file("not-a-folder"), "");
    settings["VELTRIM_RUNTIME_DIR"] = folder.file("not-a-folder");
    const LaunchRun run(folder, settings);
    const auto status = run.waitForEnd(20s);
    const std::string output = run.output();
    ASSERT_TRUE(status.has_value()) << output;
    EXPECT_NE(*status, 0);
    EXPECT_TRUE(contains(output, "veltrim-sim: ")) << output;
    EXPECT_TRUE(contains(output, "veltrim-sim did not start")) << output;
    EXPECT_FALSE(contains(output, "veltrim-track")) << output;
    EXPECT_FALSE(fs::exists(folder.file("program-window.txt")));
  }
}

}  // namespace
}  // namespace veltrim::test
