#pragma once
#include "platform/Clock.h"

namespace veltrim::platform {

// The real clock: blocking sleeps of the calling thread and the monotonic clock.
class SystemClock final : public Clock {
 public:
  void sleepMs(std::uint32_t milliseconds) override;
  std::uint32_t tickCount() override;
};

}  // namespace veltrim::platform
