// veltrim-track: a stand-in for the flight tracking service, so that Veltrim's
// tracking reports can be watched without the real service. See README.md.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "CommandSource.h"
#include "QueryLog.h"
#include "ReadyFile.h"
#include "StopSignals.h"
#include "ToolMain.h"
#include "TrackOptions.h"
#include "TrackServer.h"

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

// 0 once ended as asked (a held stop signal, or the parent's end), 1 when the
// server failed.
int serveUntilEnd(track::TrackServer& server, std::optional<long> parentPid) {
  while (!tools::EndAsked(parentPid)) {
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

  tools::HoldStopSignals();
  if (!tools::FollowParent(options.parentPid)) return 0;

  int status = 0;
  {
    // Made before the server, so that it goes once the server has stopped listening.
    tools::ReadyFile ready(options.readyFile);
    track::TrackServer server({options.address, options.port, options.status, connectionLimit()}, commands, log);
    if (server.port() == 0) {
      std::fprintf(stderr, "veltrim-track: cannot listen on %s:%d\n", options.address.c_str(), options.port);
      return 2;
    }
    if (!ready.write(std::to_string(server.port()))) {
      std::fprintf(stderr, "veltrim-track: cannot write %s\n", options.readyFile.c_str());
      return 2;
    }
    std::fprintf(stderr, "veltrim-track: serving http://%s:%d/public/flightdata\n", options.address.c_str(),
                 server.port());
    status = serveUntilEnd(server, options.parentPid);
  }
  if (logFile != stdout) std::fclose(logFile);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::ToolMain({"veltrim-track", track::kTrackUsage, 2}, argc, argv, track::ParseTrackOptions, serve);
}
