#pragma once
// One repeating timer per stick, each knowing its stick. The window layer gives
// the real ones (on the user-interface thread's event loop); tests fire them by
// hand.
#include <cstdint>
#include <functional>

namespace veltrim::joystick {

class PollTimers {
 public:
  virtual ~PollTimers() = default;
  // Starts (or restarts, replacing the old one) the timer of stick `stickNumber`:
  // `tick` every intervalMs milliseconds, until stopped.
  virtual void start(int stickNumber, std::uint32_t intervalMs, std::function<void()> tick) = 0;
  // Stops the stick's timer; nothing when it runs none.
  virtual void stop(int stickNumber) = 0;
};

}  // namespace veltrim::joystick
