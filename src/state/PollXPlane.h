#pragma once
// The state decoder of X-Plane behind XPUIPC: fills the same aircraft state as the
// FSUIPC decoder, from the X-Plane slots and the buffers both bulk reads share.

#include <cstdint>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "state/FsSnapshot.h"

namespace veltrim::state {

// One X-Plane state read: the bulk read, then the decoding.
void PollXPlane(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft);

// shared: the buffers the X-Plane bulk read fills besides its slots (the trims,
// the switch values and the radios from 0x3100).
void DecodeXPlaneSnapshot(const XPlaneSlots& slots, const FsSnapshot& shared, AircraftState& aircraft,
                          float factorApHeading);

// Engine n's record (1 to 4) from its slots.
void FillXPlaneEngineRecord(std::int16_t engine, const XPlaneSlots& slots, AircraftState& aircraft);

// X-Plane hands BCD words over as they are: their hexadecimal digits read as a
// decimal number (0x2345 is 2345). A digit A to F cannot be read: Type mismatch.
std::int32_t BcdWordValue(std::int16_t word);

}  // namespace veltrim::state
