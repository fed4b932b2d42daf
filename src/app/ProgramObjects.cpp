#include "app/ProgramObjects.h"

#include "platform/Services.h"

namespace veltrim::app {

ProgramObjects::ProgramObjects(base::StatusSink& statusSink, simlink::FatalFailureHandler onFatalLinkFailure)
    : status(statusSink),
      link(std::move(onFatalLinkFailure)),
      controlsWriter(link, aircraft.EngineCount),
      engineWriter(link, aircraft.EngineCount),
      optionsWriter(link),
      autopilotWriter(link),
      radioWriter(link),
      engineStartSound(aircraft, start, engineWriter),
      controlFunctions(ControlContext()) {}

controls::ControlContext ProgramObjects::ControlContext() {
  return {link,     controlsWriter, engineWriter, optionsWriter, autopilotWriter, radioWriter,
          aircraft, start,          status,       platform::keySender()};
}

void ProgramObjects::ReadSimulatorState(bool soundChecked) {
  state::ReadSimulatorState(link, readBuffers, aircraft);
  engineStartSound.EngineStartSoundStep(soundChecked, aircraft.EngineCount);
}

void ProgramObjects::Release() {
  link.CloseSimulator();
  engineStartSound.ReleasePlayer();
}

}  // namespace veltrim::app
