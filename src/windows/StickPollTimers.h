#pragma once
// The sticks' polling timers on the user-interface thread's event loop: one
// QTimer per stick, each calling its own stick's poll.
#include <QTimer>
#include <array>
#include <memory>

#include "joystick/JoystickInput.h"
#include "joystick/PollTimers.h"

namespace veltrim::windows {

class StickPollTimers final : public joystick::PollTimers {
 public:
  StickPollTimers() = default;
  ~StickPollTimers() override;
  StickPollTimers(const StickPollTimers&) = delete;
  StickPollTimers& operator=(const StickPollTimers&) = delete;

  void start(int stickNumber, std::uint32_t intervalMs, std::function<void()> tick) override;
  void stop(int stickNumber) override;
  // Every stick's timer stopped, as at Exit.
  void StopAll();
  // Whether the stick's timer runs, and at what interval (tests).
  bool running(int stickNumber) const;
  int interval(int stickNumber) const;

 private:
  std::array<QTimer*, joystick::kMaxSticks> timers_{};
};

}  // namespace veltrim::windows
