#pragma once
// The one owner of the program's long-lived objects: the link to the simulator's
// module, the five writers, the aircraft state with the bulk reads' buffers, the
// start values, the engine start sound with its player and the control functions
// over all of them. Built when the program starts and handed by reference to
// whatever needs a part of it; Exit releases what the shutdown names, in its order.
#include <functional>
#include <string>

#include "base/StatusSink.h"
#include "controls/ControlContext.h"
#include "controls/ControlFunctions.h"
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

namespace veltrim::app {

struct ProgramObjects {
  // status: where the parts report (the main window); onFatalLinkFailure: what
  // ends the program when the link cannot go on.
  ProgramObjects(base::StatusSink& status, simlink::FatalFailureHandler onFatalLinkFailure);

  // The control functions' view of the objects.
  controls::ControlContext ControlContext();

  // One state read, then the engine start sound's step (soundChecked: the
  // aircraft sound setting at this moment).
  void ReadSimulatorState(bool soundChecked);

  // Exit's releases: the link closed, then the sound player.
  void Release();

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
};

}  // namespace veltrim::app
