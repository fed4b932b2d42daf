#pragma once
// The relay from its start to its end, on the Unix side of a Winelib program: the
// lock on the runtime folder, the relay's own link to the module, the signals, the
// ready file and the loop; everything it made is gone again when it ends.
#include "RelayOptions.h"
#include "WindowsSystem.h"

namespace veltrim::relay {

// The exit status: 0 after SIGTERM or SIGINT, the link's result code (3 to 6)
// when the relay's own link to the module cannot be made, 1 when another relay
// serves the runtime folder or the Unix side cannot be set up.
int RunRelay(const RelayOptions& options, WindowsSystem& windows);

}  // namespace veltrim::relay
