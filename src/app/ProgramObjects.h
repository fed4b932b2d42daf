#pragma once
// The one owner of the program's long-lived objects: the link to the simulator's
// module, the five writers, the aircraft state with the bulk reads' buffers, the
// start values, the engine start sound with its player, the control functions
// over all of them, the tracking cycle and the joystick input with its sticks.
// Built when the program starts and handed by reference to whatever needs a part
// of it; Exit releases what the shutdown names, in its order.
#include <functional>
#include <string>

#include "base/Log.h"
#include "base/StatusSink.h"
#include "controls/ControlContext.h"
#include "controls/ControlFunctions.h"
#include "joystick/JoystickInput.h"
#include "joystick/StickEvents.h"
#include "platform/FatalFailure.h"
#include "platform/Platform.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/OptionsWriter.h"
#include "simlink/RadioWriter.h"
#include "sound/EngineStartSound.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "state/StartValues.h"
#include "tracking/TrackingCycle.h"
#include "windows/StickPollTimers.h"

namespace veltrim::app {

struct ProgramObjects {
 private:
  class NoTrackingWindow final : public tracking::TrackingWindow {
   public:
    bool TrackingChecked() const override { return false; }
    bool AircraftSoundChecked() const override { return false; }
    void StopTrackingTimer() override {}
  };
  NoTrackingWindow noTrackingWindow_;  // only its address is taken before it is built
  const base::LogSwitch noLogging_;    // off for good

 public:
  // status: where the parts report (the main window); onFatalFailure: what ends
  // the program after a failure it cannot go on from (the link's, a stick file or
  // an assignment list gone), its box included; trackingWindow: the menu checks
  // and the timer of the tracking cycle (the main window); logSwitch: the
  // "Enable Logging" switch.
  // platformServices: what the parts run on, each given the services it uses.
  ProgramObjects(const platform::Platform& platformServices, base::StatusSink& status,
                 platform::FatalHandler onFatalFailure, tracking::TrackingWindow& trackingWindow,
                 const base::LogSwitch& logSwitch);
  // Without a window (tests of the other parts): the tracking cycle's ticks do
  // nothing, as with tracking unchecked, and nothing is logged by switch.
  ProgramObjects(const platform::Platform& platformServices, base::StatusSink& statusSink,
                 platform::FatalHandler onFatalFailure)
      : ProgramObjects(platformServices, statusSink, std::move(onFatalFailure), noTrackingWindow_, noLogging_) {}

  // The control functions' view of the objects.
  controls::ControlContext ControlContext();

  // One state read, then the engine start sound's step (soundChecked: the
  // aircraft sound setting at this moment).
  void ReadSimulatorState(bool soundChecked);

  // Exit's releases: the link closed, then the sound player.
  void Release();

  platform::Platform services;
  base::StatusSink& status;
  state::StartValues start;
  state::AircraftState aircraft;
  state::BulkReadBuffers readBuffers;
  simlink::ModuleLink link;
  simlink::ControlsWriter controlsWriter;
  simlink::EngineWriter engineWriter;
  simlink::OptionsWriter optionsWriter;
  simlink::AutopilotWriter autopilotWriter;
  simlink::RadioWriter radioWriter;
  sound::EngineStartSound engineStartSound;
  // Where the sticks and the server's commands end.
  controls::ControlFunctions controlFunctions;
  tracking::TrackingCycle tracking;
  // Joystick input: the polls' event texts go to the control functions.
  joystick::StickEventDispatcher stickEvents;
  windows::StickPollTimers stickTimers;
  joystick::JoystickInput sticks;
};

}  // namespace veltrim::app
