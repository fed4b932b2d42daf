#include "system/SystemClock.h"

#include <chrono>
#include <thread>

namespace veltrim::system {

void SystemClock::sleepMs(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t SystemClock::tickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<std::uint32_t>(ms);  // wraps like the system's 32-bit count
}

}  // namespace veltrim::system
