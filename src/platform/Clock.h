#pragma once
// Time for the program: blocking sleeps and a millisecond tick count.
#include <cstdint>

namespace veltrim::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleepMs(std::uint32_t milliseconds) = 0;
  // Milliseconds since an arbitrary start, wrapping at 2^32 like the system's count.
  virtual std::uint32_t tickCount() = 0;
};

}  // namespace veltrim::platform
