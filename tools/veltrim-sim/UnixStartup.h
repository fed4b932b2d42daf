#pragma once
// What veltrim-sim does around serving on Unix: the default control socket and
// the "ctl" client (the stop signals are the tools' shared start-up's).
#include "SimOptions.h"

namespace veltrim::sim {

// The default control socket when options name none.
void FillDefaults(SimOptions& options);

// "ctl COMMAND...": sends the command, prints the answer; the exit code.
int RunControlClient(const SimOptions& options, const char* programName);

}  // namespace veltrim::sim
