// veltrim-relay: joins Veltrim to the simulator's module running under Wine. It is
// the module for Veltrim on the Unix side, and reaches the real module through
// veltrim-relay-win.exe in the simulator's prefix. See README.md.
#include "RelayOptions.h"
#include "RelayProgram.h"
#include "ToolMain.h"

int main(int argc, char** argv) {
  using namespace veltrim::relay;
  return veltrim::tools::ToolMain({"veltrim-relay", kRelayUsage, 1}, argc, argv, ParseRelayOptions, RunRelay);
}
