#pragma once
// The tracking cycle's window for tests: its checks are fields, and it counts the
// times the timer was switched off.
#include "tracking/TrackingCycle.h"

namespace veltrim::test {

class TrackingWindowDouble final : public tracking::TrackingWindow {
 public:
  bool TrackingChecked() const override { return trackingChecked; }
  bool AircraftSoundChecked() const override { return aircraftSoundChecked; }
  void StopTrackingTimer() override {
    timerRunning = false;
    ++timerStops;
  }
  bool trackingChecked = true;
  bool aircraftSoundChecked = false;
  bool timerRunning = true;
  int timerStops = 0;
};

}  // namespace veltrim::test
