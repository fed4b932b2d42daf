#pragma once
// Value steps that several control functions share. Neither routine traps
// errors: a failure reaches the calling dispatcher, which reports it.
#include <cstdint>
#include <string_view>

#include "simlink/RadioWriter.h"
#include "state/AircraftState.h"

namespace veltrim::controls {

// A transponder code has four digits, each 0 to 7.
inline constexpr std::int16_t kTransponderDigits = 4;

// Steps one digit of the transponder code kept in its element (position 1 the
// leftmost of its four digits, 4 the rightmost) from 0 up to 7 and round to 0,
// without a carry, stores the new code and sends it to the simulator.
// Invalid procedure call for a position below 1, Type mismatch for a position
// beyond the code's digits or a character there that is not a digit; either way
// nothing changes. When the send fails, the new code stays stored. The code is
// written and read back as regional number text (decimalSeparator).
void StepTransponderDigit(state::AircraftState& aircraft, simlink::RadioWriter& radioWriter, std::int16_t position,
                          std::string_view decimalSeparator);

// Puts the hundredths of a COM frequency after a 0.02 MHz step onto the channel
// spacing (.00 .02 .05 .07 .10 ...). Takes a whole frequency (118.24 gives
// 118.25) or its fraction alone (0.24 gives 0.25); a fraction that stepped to
// 1.00 or above comes back as 0, one that stepped below .00 as 0.97.
// Overflow from 3276.8 up (and below -3276.8).
float NormalizeComFrequency(float frequency);

}  // namespace veltrim::controls
