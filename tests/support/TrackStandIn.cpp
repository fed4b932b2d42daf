#include "support/TrackStandIn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "TestPaths.h"

extern char** environ;

namespace veltrim::test {
namespace {

// How long start waits for the ready file, how long stop waits after SIGTERM, and the poll
// interval both loops use.
constexpr auto kReadyBound = std::chrono::seconds(10);
constexpr auto kStopBound = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(5);

// "2026-05-01 12:34:56.789 GET /public/flightdata?... 200"
bool readQuery(const std::string& line, TrackQuery& query) {
  std::istringstream fields(line);
  std::string date;
  std::string clock;
  // The fields are split on white space, so a target containing spaces would shift the status; a
  // short or malformed line makes queries skip it.
  if (!(fields >> date >> clock >> query.method >> query.target >> query.status)) return false;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int millis = 0;
  if (std::sscanf(clock.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &millis) != 4) return false;
  // For example, a clock of 01:02:03.004 gives ((1*60+2)*60+3)*1000+4 = 3723004 ms since midnight;
  // the date is read but dropped.
  query.time = std::chrono::milliseconds(((hours * 60 + minutes) * 60 + seconds) * 1000 + millis);
  return true;
}

}  // namespace

TrackStandIn::TrackStandIn(const std::string& reply, int status)
    : commandsPath_(folder_.file("commands.json")),
      logPath_(folder_.file("queries.log")),
      readyPath_(folder_.file("ready")),
      outputPath_(folder_.file("veltrim-track.out")),
      status_(status) {
  TempFolder::write(commandsPath_, reply);
  start();
}

TrackStandIn::~TrackStandIn() { stop(); }

std::string TrackStandIn::url() const { return "http://" + hostSetting() + "/public/flightdata"; }

void TrackStandIn::setReply(const std::string& reply) {
  // Written aside and renamed over, so the stand-in never reads half a file.
  const std::string aside = commandsPath_ + ".new";
  TempFolder::write(aside, reply);
  std::rename(aside.c_str(), commandsPath_.c_str());
}

void TrackStandIn::start() {
  // A running child is left alone; a restart after stop passes the port the last ready file
  // reported.
  if (running()) return;
  // A stale ready file is removed first, so the wait below sees only the new process's file.
  unlink(readyPath_.c_str());
  std::vector<std::string> arguments = {kTrackStandInPath, "--port",  std::to_string(port_),
                                        "--commands",      commandsPath_, "--status", std::to_string(status_),
                                        "--log",           logPath_,  "--ready-file", readyPath_,
                                        "--parent",        std::to_string(getpid())};
  std::vector<char*> argv;
  // argv points into arguments, which must stay alive until posix_spawn has copied them.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output opens on the output file in append mode and standard error is made a copy of
  // it, so every run adds to the one file the failure message quotes.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int failed = posix_spawn(&pid_, kTrackStandInPath, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start ") + kTrackStandInPath);
  }
  const auto deadline = std::chrono::steady_clock::now() + kReadyBound;
  while (access(readyPath_.c_str(), F_OK) != 0) {
    // A child that exits before writing the ready file, or one that misses the deadline, is
    // stopped, and start throws with its output.
    if (!running() || std::chrono::steady_clock::now() > deadline) {
      stop();
      throw std::runtime_error("veltrim-track did not start: " + TempFolder::read(outputPath_));
    }
    std::this_thread::sleep_for(kPollStep);
  }
  std::istringstream ready(TempFolder::read(readyPath_));
  long pid = 0;
  // The ready file holds the pid and then the port; the pid is read only to get past it.
  ready >> pid >> port_;
}

bool TrackStandIn::running() {
  if (pid_ < 0) return false;
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void TrackStandIn::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopBound;
  while (running()) {
    // Past the bound the child is killed and waited for with a blocking waitpid, so no zombie
    // remains and pid_ ends at -1.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

std::vector<TrackQuery> TrackStandIn::queries() const {
  std::ifstream log(logPath_);
  std::vector<TrackQuery> found;
  for (std::string line; std::getline(log, line);) {
    TrackQuery query;
    if (readQuery(line, query)) found.push_back(std::move(query));
  }
  return found;
}

bool TrackStandIn::waitForQueries(std::size_t count, std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // Each poll rereads and parses the whole log, 20 ms apart, until it holds at least count
  // queries.
  while (queries().size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace veltrim::test
