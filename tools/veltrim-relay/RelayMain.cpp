// veltrim-relay: joins Veltrim to the simulator's module running under Wine. It is
// the module for Veltrim on the Unix side, and reaches the real module through
// veltrim-relay-win.exe in the simulator's prefix. See README.md.
#include <cstdio>
#include <exception>
#include <string>

#include "RelayOptions.h"
#include "RelayProgram.h"

int main(int argc, char** argv) {
  using namespace veltrim::relay;
  RelayOptions options;
  std::string error;
  if (!ParseRelayOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "veltrim-relay: %s\n%s", error.c_str(), kRelayUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s", kRelayUsage);
    return 0;
  }
  try {
    return RunRelay(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "veltrim-relay: %s\n", failure.what());
    return 1;
  }
}
