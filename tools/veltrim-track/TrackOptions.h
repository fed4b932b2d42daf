#pragma once
// The tracking service stand-in's command line.
#include <optional>
#include <string>

namespace veltrim::track {

inline constexpr int kDefaultPort = 8470;

struct TrackOptions {
  std::string address = "127.0.0.1";  // a loopback address: the stand-in serves this machine only
  int port = kDefaultPort;            // 0: any free port (the ready file names it)
  std::string commandsFile;           // the command list served, reread when it changes
  std::optional<std::string> reply;   // a fixed command list instead of a file
  int status = 200;                   // the HTTP status of the command list's answer
  std::string logFile;                // the query log; empty: standard output
  std::string readyFile;
  std::optional<long> parentPid;  // end with this parent process
  bool help = false;
};

// False with error for an unknown option, a bad value or an address off loopback.
bool ParseTrackOptions(int argc, char** argv, TrackOptions& options, std::string& error);

extern const char* const kTrackUsage;

}  // namespace veltrim::track
