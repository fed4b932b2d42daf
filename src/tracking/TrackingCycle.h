#pragma once
// The tracking cycle: every tick of the 5000 ms timer tmrTrack, while "Flight
// Tracking Enabled" is checked, it probes the tracking host, reads the aircraft
// state, reports the state of the read before in one GET, applies the commands of
// the reply and shows the new position on status panel 1. A host that has never
// answered switches the timer off for the rest of the run.
#include <cstdint>
#include <functional>

#include "base/Log.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/MessageBoxService.h"
#include "platform/NameResolver.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "tracking/PingHost.h"
#include "tracking/ServerCommands.h"
#include "tracking/TrackingServer.h"

namespace veltrim::tracking {

inline constexpr int kTrackIntervalMs = 5000;

// What the tick needs of the window it runs in.
class TrackingWindow {
 public:
  virtual ~TrackingWindow() = default;
  // The check mark of Settings "Flight Tracking Enabled", read on every tick.
  virtual bool TrackingChecked() const = 0;
  // The check mark of Settings "&Enable acft sound", which the state read's engine
  // start sound step takes.
  virtual bool AircraftSoundChecked() const = 0;
  // Switches tmrTrack off.
  virtual void StopTrackingTimer() = 0;
};

// The services a tick runs on.
struct TrackingServices {
  platform::Clock& clock;  // the report's tick count
  platform::MessageBoxService& messageBoxes;
  platform::NameResolver& nameResolver;  // the host, once a tick, for the probe and the GET
  PingServices ping;
  platform::HttpClient& httpClient;
};

struct TrackingContext {
  TrackingServices services;
  simlink::ModuleLink& link;
  simlink::ControlsWriter& controlsWriter;  // the batch path
  controls::ControlFunctions& functions;    // the dispatch path
  state::AircraftState& aircraft;
  const state::StartValues& start;
  base::StatusSink& status;
  const base::LogSwitch& logSwitch;  // the replies are logged while it is on
  TrackingWindow& window;
  // One state read, with the engine start sound's step after it (taking the
  // aircraft sound check).
  std::function<void(bool aircraftSoundChecked)> readSimulatorState;
};

class TrackingCycle {
 public:
  explicit TrackingCycle(TrackingContext context) : context_(std::move(context)) {}

  // Where the reports go (from the settings file).
  void SetServer(TrackingServer server) { server_ = std::move(server); }
  const TrackingServer& Server() const { return server_; }

  // One tick of tmrTrack.
  void tmrTrack_Timer();

  // Set on the first tick whose probe succeeds, never cleared.
  bool ReachedBefore() const { return reachedBefore_; }

 private:
  void ReportAndApply(const platform::NameLookup& host, const std::string& query);

  TrackingContext context_;
  TrackingServer server_;
  bool reachedBefore_ = false;
};

}  // namespace veltrim::tracking
