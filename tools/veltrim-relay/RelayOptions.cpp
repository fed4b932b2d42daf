#include "RelayOptions.h"

#include "ToolOptions.h"

namespace veltrim::relay {

const char* const kRelayUsage =
    "usage: wine64 veltrim-relay.exe.so [--ready-file PATH] [--parent PID]\n"
    "Run it in the Wine prefix of the simulator and its module (WINEPREFIX), before Veltrim.\n";

bool ParseRelayOptions(int argc, char** argv, RelayOptions& options, std::string& error) {
  return tools::ParseToolOptions(argc, argv, {options.readyFile, options.parentPid, options.help}, {}, error);
}

}  // namespace veltrim::relay
