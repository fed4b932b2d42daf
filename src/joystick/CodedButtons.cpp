#include "joystick/CodedButtons.h"

namespace veltrim::joystick {

void DecodeCodedButtons(std::array<std::int16_t, 32>& btn) {
  const int lines = btn[0] + btn[1] + btn[2] + btn[3];
  if (lines < 2) {
    // A single line is a button of its own; the controller's own buttons 5 to 15
    // mean nothing to a coded box.
    for (std::size_t b = 4; b <= 14; ++b) btn[b] = 0;
    return;
  }
  const int code = btn[0] + 2 * btn[1] + 4 * btn[2] + 8 * btn[3];
  btn[static_cast<std::size_t>(CodedButtonTable[static_cast<std::size_t>(code)])] = 1;
  for (std::size_t b = 0; b < 4; ++b) btn[b] = 0;
}

}  // namespace veltrim::joystick
