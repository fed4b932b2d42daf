#pragma once
// What the start-up reads from and writes to the simulator before the first state
// read: the client's start mark, the engine count, the ready flag and the flap
// increment. Each is one single read or write through the link, which ends the
// program itself when the exchange fails.
#include <cstdint>

#include "simlink/ModuleLink.h"

namespace veltrim::state {

inline constexpr std::int16_t kDefaultFlapIncrement = 2047;  // where the simulator gives 0

// Writes the byte 1 to the start mark (0x033C).
void MarkClientStarted(simlink::ModuleLink& link);

// The engine count byte (0x0AEC).
std::int16_t ReadEngineCount(simlink::ModuleLink& link);

// True while the simulator reports that it is not ready yet (byte 0x3364 not 0).
bool ReadSimulatorNotReady(simlink::ModuleLink& link);

// The flap increment word (0x3BFA), kDefaultFlapIncrement where it is 0.
std::int16_t ReadFlapIncrement(simlink::ModuleLink& link);

}  // namespace veltrim::state
