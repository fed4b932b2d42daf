#pragma once
// How a tool is asked to end: SIGTERM, or SIGINT (Ctrl+C), or with "--parent PID"
// the end of that parent, which the system turns into a SIGTERM, so that a test
// that crashes never leaves its tools behind. A broken pipe ends no tool: SIGPIPE
// is ignored. POSIX (Linux) only.
#include <optional>

namespace veltrim::tools {

// SIGTERM and SIGINT call onStop, which may do only what a signal handler may.
void CatchStopSignals(void (*onStop)(int));

// SIGTERM and SIGINT are held back (blocked) from now on, for a loop that looks
// for them at its own pace with EndAsked.
void HoldStopSignals();

// True when a held SIGTERM or SIGINT has come (it is taken, without waiting), or
// when the parent named has gone.
bool EndAsked(std::optional<long> parentPid);

// With a parent, its end sends this process SIGTERM. False when it has gone
// already: the tool then ends at once, as on SIGTERM.
bool FollowParent(std::optional<long> parentPid);

}  // namespace veltrim::tools
