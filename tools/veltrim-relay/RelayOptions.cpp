/*
 * Holds the relay's usage text and hands the fields of RelayOptions to the shared tool option
 * parser, which fills them or reports an error.
 */
#include "RelayOptions.h"

#include "ToolOptions.h"

namespace veltrim::relay {

const char* const kRelayUsage =
    "usage: veltrim-relay [--ready-file PATH] [--parent PID]\n"
    "Then start veltrim-relay-win.exe in the simulator's Wine prefix, with that prefix's own Wine.\n";

bool ParseRelayOptions(int argc, char** argv, RelayOptions& options, std::string& error) {
  return tools::ParseToolOptions(argc, argv, {options.readyFile, options.parentPid, options.help}, {}, error);
}

}  // namespace veltrim::relay
