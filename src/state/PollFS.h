#pragma once
// The state decoder of the simulators that FSUIPC serves.

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "state/FsSnapshot.h"

namespace veltrim::state {

// One FSUIPC state read: the bulk read, then the decoding of its snapshot into the
// program's aircraft state.
void PollFS(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft);

// Decodes a FSUIPC snapshot into aircraft, step by step in the read's order;
// factorApHeading scales the autopilot heading word.
void DecodeFsSnapshot(const FsSnapshot& snapshot, AircraftState& aircraft, float factorApHeading);

// The aircraft's name from the path bytes at 0x3C00: the file name without folder
// and extension. The path ends at its first zero byte.
std::string AircraftNameFromPath(const FsSnapshot& snapshot);

}  // namespace veltrim::state
