#pragma once
// The relay's command line.
#include <optional>
#include <string>

namespace veltrim::relay {

struct RelayOptions {
  std::string readyFile;          // written (with the process id) once the relay serves
  std::optional<long> parentPid;  // end with this parent process
  bool help = false;
};

// False with error for an unknown option or a bad value.
bool ParseRelayOptions(int argc, char** argv, RelayOptions& options, std::string& error);

extern const char* const kRelayUsage;

}  // namespace veltrim::relay
