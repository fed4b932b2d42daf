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
//   until PATH                   the commands below wait until the file PATH exists
// Every attach comes before the first move; the moves play during the reads of
// the controllers (reads of every controller count), so a poll sees each state.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrim::system {

class VirtualJoystickScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VirtualController {
  int axes = 0;
  int buttons = 0;
  int hats = 0;
};

struct VirtualStep {
  enum class Kind { Axis, Button, Hat, Wait, Until } kind = Kind::Axis;
  int controller = 0;
  int index = 0;
  std::int64_t value = 0;  // the new value; for Wait the number of reads
  std::string path;        // Until
};

struct VirtualJoystickScript {
  std::vector<VirtualController> controllers;
  std::vector<VirtualStep> steps;  // in order
};

// Plays a script's steps: at every read, the steps due.
class VirtualJoystickPlayer {
 public:
  explicit VirtualJoystickPlayer(std::vector<VirtualStep> steps) : steps_(std::move(steps)) {}
  bool finished() const { return next_ >= steps_.size(); }
  // Counts one read and hands each move now due to apply, in order.
  template <typename Apply>
  void read(Apply&& apply);

 private:
  bool due(const VirtualStep& step);

  std::vector<VirtualStep> steps_;
  std::size_t next_ = 0;
  std::uint64_t reads_ = 0;
  std::uint64_t resumeAt_ = 0;  // a wait in progress: the read it ends at
};

template <typename Apply>
void VirtualJoystickPlayer::read(Apply&& apply) {
  ++reads_;
  while (!finished()) {
    const VirtualStep& step = steps_[next_];
    if (!due(step)) return;
    ++next_;
    if (step.kind != VirtualStep::Kind::Wait && step.kind != VirtualStep::Kind::Until) apply(step);
  }
}

// Throws VirtualJoystickScriptError naming the line that cannot be read.
VirtualJoystickScript ParseVirtualJoystickScript(const std::string& text);

}  // namespace veltrim::system
