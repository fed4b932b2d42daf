#pragma once
// Test seam: a script of virtual game controllers and their moves, played by the
// SDL controller layer when VELTRIM_TEST_JOYSTICK_SCRIPT names a script file (see
// docs/DEVELOPING.md). Without that variable nothing here runs.
//
// One command per line; blank lines and text after "#" are skipped:
//   attach AXES BUTTONS [HATS]   a virtual controller, numbered from 0 in order
//   axis C A VALUE               controller C's axis A to VALUE (-32768 to 32767)
//   button C B 0|1               controller C's button B up (0) or down (1)
//   hat C H VALUE                controller C's hat H to an SDL hat value (0 centred)
//   wait N                       the commands below apply N controller reads later
// Every attach comes before the first wait; moves before it apply at the first read.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrim::platform {

class VirtualJoystickScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VirtualController {
  int axes = 0;
  int buttons = 0;
  int hats = 0;
};

struct VirtualMove {
  enum class Kind { Axis, Button, Hat } kind = Kind::Axis;
  int controller = 0;
  int index = 0;
  std::int32_t value = 0;
  std::uint64_t atRead = 0;  // applied when this many reads have happened (from 1)
};

struct VirtualJoystickScript {
  std::vector<VirtualController> controllers;
  std::vector<VirtualMove> moves;  // in the order they apply
};

// Throws VirtualJoystickScriptError naming the line that cannot be read.
VirtualJoystickScript ParseVirtualJoystickScript(const std::string& text);

}  // namespace veltrim::platform
