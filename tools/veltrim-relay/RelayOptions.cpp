#include "RelayOptions.h"

#include <charconv>
#include <string_view>

namespace veltrim::relay {

const char* const kRelayUsage =
    "usage: veltrim-relay [--ready-file PATH] [--parent PID]\n"
    "Then start veltrim-relay-win.exe in the simulator's Wine prefix, with that prefix's own Wine.\n";

bool ParseRelayOptions(int argc, char** argv, RelayOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option != "--ready-file" && option != "--parent") {
      error = "unknown option: " + std::string(option);
      return false;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(option);
      return false;
    }
    const std::string_view value = argv[++i];
    if (option == "--ready-file") {
      options.readyFile = value;
      continue;
    }
    long pid = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), pid);
    if (failure != std::errc() || end != value.data() + value.size() || pid <= 0 || pid > 0x7FFFFFFF) {
      error = "--parent takes a process id";
      return false;
    }
    options.parentPid = pid;
  }
  return true;
}

}  // namespace veltrim::relay
