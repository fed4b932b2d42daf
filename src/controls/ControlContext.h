#pragma once
// What the control functions act on: the link, the five writers, the aircraft
// state with its current-value arrays, the start values, the status bar and the
// key sender. The program's owner fills it; tests fill it with their own.
#include "base/StatusSink.h"
#include "platform/KeySender.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/OptionsWriter.h"
#include "simlink/RadioWriter.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"

namespace veltrim::controls {

struct ControlContext {
  simlink::ModuleLink& link;
  simlink::ControlsWriter& controlsWriter;
  simlink::EngineWriter& engineWriter;
  simlink::OptionsWriter& optionsWriter;
  simlink::AutopilotWriter& autopilotWriter;
  simlink::RadioWriter& radioWriter;
  state::AircraftState& aircraft;
  const state::StartValues& start;
  base::StatusSink& status;
  platform::KeySender& keys;
};

}  // namespace veltrim::controls
