#pragma once
// The native half from its start to its end: the lock on the runtime folder, the
// channel to the Windows half, the signals, the ready file and the loop;
// everything it made is gone again when it ends.
#include "RelayOptions.h"

namespace veltrim::relay {

// The exit status: 0 after SIGTERM or SIGINT, 1 when another relay serves the
// runtime folder or the relay cannot be set up.
int RunRelay(const RelayOptions& options);

}  // namespace veltrim::relay
