/*
 * Builds and wires the program's long-lived objects. Members are built in declaration order, so
 * each part is handed references only to the ones declared before it in the header. The tracking
 * cycle calls back into ReadSimulatorState through a lambda over this. Release closes the link
 * before letting the sound player go.
 */
#include "app/ProgramObjects.h"

#include "base/ProgramFolder.h"

namespace veltrim::app {

// onFatalFailure is copied into the link and only later moved into the sticks. The link is
// declared first, so the copy happens before the move empties it.
ProgramObjects::ProgramObjects(const platform::Platform& platformServices, base::StatusSink& statusSink,
                               platform::FatalHandler onFatalFailure, tracking::TrackingWindow& trackingWindow,
                               const base::LogSwitch& logSwitch)
    : services(platformServices),
      status(statusSink),
      link(services.ipc, services.clock, services.messageBoxes, onFatalFailure),
      controlsWriter(link, aircraft.EngineCount),
      engineWriter(link, aircraft.EngineCount),
      optionsWriter(link),
      autopilotWriter(link),
      radioWriter(link),
      engineStartSound(services.audio, services.messageBoxes, aircraft, start, engineWriter),
      controlFunctions(ControlContext()),
      tracking({{services.clock,
                 services.messageBoxes,
                 services.nameResolver,
                 {services.icmpProbe, services.messageBoxes},
                 services.httpClient},
                link,
                controlsWriter,
                controlFunctions,
                aircraft,
                start,
                status,
                logSwitch,
                trackingWindow,
                [this](bool aircraftSoundChecked) { ReadSimulatorState(aircraftSoundChecked); }}),
      stickEvents(controlFunctions, start.DecimalSeparator),
      sticks({services.gameControllers, services.clock, services.messageBoxes, status, stickEvents, stickTimers,
              start.DecimalSeparator, std::move(onFatalFailure)},
             start.CockpitFolder, base::ProgramFolder()) {}

// Called while controlFunctions is being built, so it may use only members declared above
// controlFunctions, and every one it names is.
controls::ControlContext ProgramObjects::ControlContext() {
  return {link,        controlsWriter, engineWriter, optionsWriter, autopilotWriter,
          radioWriter, aircraft,       start,        status,        services.keySender};
}

void ProgramObjects::ReadSimulatorState(bool soundChecked) {
  // The sound step runs after the read, so it sees the aircraft state and engine count as this
  // read left them.
  state::ReadSimulatorState(link, readBuffers, aircraft);
  engineStartSound.EngineStartSoundStep(soundChecked, aircraft.EngineCount);
}

void ProgramObjects::Release() {
  link.CloseSimulator();
  engineStartSound.ReleasePlayer();
}

}  // namespace veltrim::app
