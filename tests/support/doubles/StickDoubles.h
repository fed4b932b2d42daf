#pragma once
// Doubles for the joystick input: polling timers fired by hand and a recorder of
// stick event texts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "joystick/PollTimers.h"
#include "joystick/Stick.h"

namespace veltrim::test {

class ManualPollTimers final : public joystick::PollTimers {
 public:
  struct Timer {
    std::uint32_t intervalMs;
    std::function<void()> tick;
  };
  void start(int stickNumber, std::uint32_t intervalMs, std::function<void()> tick) override {
    running[stickNumber] = {intervalMs, std::move(tick)};
    ++starts;
  }
  void stop(int stickNumber) override { running.erase(stickNumber); }
  // Fires the stick's timer once; false when it runs none.
  bool fire(int stickNumber) {
    const auto it = running.find(stickNumber);
    if (it == running.end()) return false;
    auto tick = it->second.tick;  // the tick may stop its own timer
    tick();
    return true;
  }
  std::map<int, Timer> running;
  int starts = 0;
};

class StickEventRecorder final : public joystick::StickEventSink {
 public:
  void ProcessLocalStick(const std::string& text) override { texts.push_back(text); }
  std::string last() const { return texts.empty() ? std::string() : texts.back(); }
  std::vector<std::string> texts;
};

}  // namespace veltrim::test
