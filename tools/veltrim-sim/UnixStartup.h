#pragma once
// What veltrim-sim does around serving on Unix: the default control socket, the
// stop signals and the "ctl" client.
#include "SimOptions.h"

namespace veltrim::sim {

// The default control socket when options name none.
void FillDefaults(SimOptions& options);

// SIGTERM and SIGINT call onStop; SIGPIPE is ignored. With options.parentPid, the
// end of the parent sends SIGTERM; false when the parent has already gone.
bool CatchStopSignals(void (*onStop)(int), const SimOptions& options);

// "ctl COMMAND...": sends the command, prints the answer; the exit code.
int RunControlClient(const SimOptions& options, const char* programName);

}  // namespace veltrim::sim
