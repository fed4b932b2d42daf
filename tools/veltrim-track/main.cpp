// veltrim-track: a stand-in for the flight tracking service, so that Veltrim's
// tracking reports can be watched without the real service. See README.md.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "CommandSource.h"
#include "QueryLog.h"
#include "TrackOptions.h"
#include "TrackServer.h"
#include "platform/FileReplace.h"

namespace {

using namespace veltrim;

// Far more than one program reporting every five seconds needs; a connection
// beyond it waits to be taken until one of these ends.
constexpr unsigned kMaxConnections = 4096;
// Descriptors kept back from the connections: the listening socket, epoll, the
// log, the command file, the ready file.
constexpr rlim_t kOtherDescriptors = 16;
// How often a stop signal and the parent process are looked at.
constexpr std::chrono::milliseconds kStopCheck{100};

// Takes up to the hard limit of descriptors that the connections need, and
// gives the number of connections they leave room for.
unsigned connectionLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const rlim_t wanted = kMaxConnections + kOtherDescriptors;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(limit.rlim_max, wanted);
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return kMaxConnections;
  return limit.rlim_cur > kOtherDescriptors ? static_cast<unsigned>(limit.rlim_cur - kOtherDescriptors) : 1;
}

bool writeReadyFile(const std::string& path, int port) {
  return platform::ReplaceFileContent(path, std::to_string(getpid()) + " " + std::to_string(port) + "\n");
}

// SIGTERM or SIGINT has come (they are blocked, and taken here), or the parent
// process is gone.
bool endAsked(const sigset_t& stopSignals, std::optional<long> parentPid) {
  const timespec now{0, 0};
  if (sigtimedwait(&stopSignals, nullptr, &now) > 0) return true;
  return parentPid && getppid() != static_cast<pid_t>(*parentPid);
}

// 0 once ended as asked, 1 when the server failed.
int serveUntilEnd(track::TrackServer& server, const sigset_t& stopSignals, std::optional<long> parentPid) {
  while (!endAsked(stopSignals, parentPid)) {
    if (!server.Serve(kStopCheck)) return 1;
  }
  return 0;
}

int serve(const track::TrackOptions& options) {
  std::FILE* logFile = stdout;
  if (!options.logFile.empty()) {
    logFile = std::fopen(options.logFile.c_str(), "a");
    if (logFile == nullptr) {
      std::fprintf(stderr, "veltrim-track: cannot open the log %s\n", options.logFile.c_str());
      return 2;
    }
  }
  track::QueryLog log(logFile);
  track::CommandSource commands(options.commandsFile, options.reply.value_or(track::kEmptyCommandList));

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  if (options.parentPid) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != static_cast<pid_t>(*options.parentPid)) return 0;
  }

  int status = 0;
  {
    track::TrackServer server({options.address, options.port, options.status, connectionLimit()}, commands, log);
    if (server.port() == 0) {
      std::fprintf(stderr, "veltrim-track: cannot listen on %s:%d\n", options.address.c_str(), options.port);
      return 2;
    }
    if (!options.readyFile.empty() && !writeReadyFile(options.readyFile, server.port())) {
      std::fprintf(stderr, "veltrim-track: cannot write %s\n", options.readyFile.c_str());
      return 2;
    }
    std::fprintf(stderr, "veltrim-track: serving http://%s:%d/public/flightdata\n", options.address.c_str(),
                 server.port());
    status = serveUntilEnd(server, stopSignals, options.parentPid);
  }
  if (!options.readyFile.empty()) unlink(options.readyFile.c_str());
  if (logFile != stdout) std::fclose(logFile);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  track::TrackOptions options;
  std::string error;
  if (!track::ParseTrackOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "veltrim-track: %s\n%s", error.c_str(), track::kTrackUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s", track::kTrackUsage);
    return 0;
  }
  return serve(options);
}
