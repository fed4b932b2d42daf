/*
 * Keeps one heap QTimer per stick slot, null while that stick is not polled. start replaces
 * whatever timer the slot held, stop hands the timer to the event loop to delete, and the
 * destructor deletes any that are left directly.
 */
#include "windows/StickPollTimers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace veltrim::windows {
namespace {

bool validStick(int stickNumber) { return stickNumber >= 0 && stickNumber < joystick::kMaxSticks; }

}  // namespace

StickPollTimers::~StickPollTimers() {
  // No poll runs while the owner goes: the timers can go at once.
  for (QTimer*& timer : timers_) {
    delete timer;
    timer = nullptr;
  }
}

void StickPollTimers::start(int stickNumber, std::uint32_t intervalMs, std::function<void()> tick) {
  if (!validStick(stickNumber)) return;
  // Stopping first means a restart never leaves two timers driving the same stick.
  stop(stickNumber);
  auto* timer = new QTimer;
  // QTimer takes an int, so larger intervals are clamped rather than wrapped: 4294967295 ms
  // becomes 2147483647 ms.
  timer->setInterval(static_cast<int>(std::min<std::uint32_t>(intervalMs, std::numeric_limits<std::int32_t>::max())));
  // The timer itself is the connection's context, so the tick can no longer fire once the timer is
  // deleted.
  QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
  timer->start();
  timers_[static_cast<std::size_t>(stickNumber)] = timer;
}

void StickPollTimers::stop(int stickNumber) {
  if (!validStick(stickNumber)) return;
  QTimer*& timer = timers_[static_cast<std::size_t>(stickNumber)];
  if (timer == nullptr) return;
  timer->stop();
  // Later, not now: the stop may come from inside this timer's own poll.
  timer->deleteLater();
  timer = nullptr;
}

void StickPollTimers::StopAll() {
  for (int n = 0; n < joystick::kMaxSticks; ++n) stop(n);
}

bool StickPollTimers::running(int stickNumber) const {
  return validStick(stickNumber) && timers_[static_cast<std::size_t>(stickNumber)] != nullptr;
}

int StickPollTimers::interval(int stickNumber) const {
  return running(stickNumber) ? timers_[static_cast<std::size_t>(stickNumber)]->interval() : 0;
}

}  // namespace veltrim::windows
