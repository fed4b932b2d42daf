#pragma once
// A coded button box: a panel without switches whose buttons close two or more
// of the stick's first four button lines at once. The eleven combinations of two
// or more lines are buttons 5 to 15.
#include <array>
#include <cstdint>

namespace veltrim::joystick {

// Line code (line 1 = 1, line 2 = 2, line 3 = 4, line 4 = 8) to the index of the
// button it means (button number - 1); the single lines and 0 are not used.
inline constexpr std::array<std::int16_t, 16> CodedButtonTable = {0, 0, 1, 4, 2, 11, 8, 5, 3, 12, 9, 6, 14, 13, 10, 7};

// Turns the states of buttons 1 to 4 (btn[0] to btn[3], 0 or 1) into the button
// they mean: with fewer than two lines closed buttons 5 to 15 are cleared and
// 1 to 4 stay as they are; otherwise lines 1 to 4 are cleared and the coded
// button is set.
void DecodeCodedButtons(std::array<std::int16_t, 32>& btn);

}  // namespace veltrim::joystick
