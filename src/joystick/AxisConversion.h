#pragma once
// The value an axis's analog function expects, from the shaped axis output v (a
// whole number 0 to 32767): degrees, digits, a pressure, feet in 500-ft steps,
// the whole-MHz and fraction parts of radio frequencies, centred surface
// positions, brakes with a dead band, percentages.
#include <cstdint>
#include <optional>

namespace veltrim::joystick {

// A shaped axis output runs from 0 to this (half of the controller's 0 to 65535).
inline constexpr std::int16_t kAxisFullScale = 32767;

// Empty for a function that has no conversion (flaps, 74 to 85, 89 to 106, codes
// below 0 and above 109).
std::optional<double> AxisToValue(std::int16_t function, float v);

// Fractions of a NAV frequency in steps of 0.05: the upper half of each tenth
// gives its .05.
double SnapNavFraction(float x);
// Fractions of a COM frequency on the channels .x00, .x24, .x50 and .x74.
double SnapComFraction(float x);
// Down to a whole or a half: 12.5 gives 12, 12.51 gives 12.5.
double SnapToHalf(float x);

}  // namespace veltrim::joystick
