// veltrim-relay: joins Veltrim to the simulator's module running under Wine. It
// runs in the module's Wine prefix, is the module for Veltrim on the Unix side and
// a client of the real module on the Windows side. See README.md.
#include "RelayOptions.h"
#include "RelayProgram.h"
#include "ToolMain.h"
#include "win/Win32System.h"

int main(int argc, char** argv) {
  using namespace veltrim::relay;
  return veltrim::tools::ToolMain({"veltrim-relay", kRelayUsage, 1}, argc, argv, ParseRelayOptions,
                                  [](RelayOptions& options) {
                                    Win32System windows;
                                    return RunRelay(options, windows);
                                  });
}
