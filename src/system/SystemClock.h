#pragma once
#include "platform/Clock.h"

namespace veltrim::system {

// The real clock: blocking sleeps of the calling thread and the monotonic clock.
class SystemClock final : public platform::Clock {
 public:
  void sleepMs(std::uint32_t milliseconds) override;
  std::uint32_t tickCount() override;
};

}  // namespace veltrim::system
