// veltrim-relay: joins Veltrim to the simulator's module running under Wine. It
// runs in the module's Wine prefix, is the module for Veltrim on the Unix side and
// a client of the real module on the Windows side. See README.md.
#include <cstdio>
#include <exception>
#include <string>

#include "RelayOptions.h"
#include "RelayProgram.h"
#include "win/Win32System.h"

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
    Win32System windows;
    return RunRelay(options, windows);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "veltrim-relay: %s\n", failure.what());
    return 1;
  }
}
