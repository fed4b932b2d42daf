#pragma once
// Refilling the current-value arrays from the decoded aircraft values: the last
// part of every state read, shared by both decoders. Each element is a step of its
// own; elements without a decoder source keep what the control functions put there.

#include "state/AircraftState.h"

namespace veltrim::state {

// The selected engine: the highest of bits 0 to 3 of the selection that is set,
// 0 when none is.
std::int16_t SelectedEngine(std::int16_t engineSelection);

void RefillRadioValues(AircraftState& aircraft);
void RefillStateValues(AircraftState& aircraft);  // element 4 (the selected engine) first
void RefillAutopilotValues(AircraftState& aircraft);

}  // namespace veltrim::state
