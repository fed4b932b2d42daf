#include "app/ProgramObjects.h"

#include "base/ProgramFolder.h"

namespace veltrim::app {
namespace {

platform::FatalHandler endAsLinkFailure(platform::MessageBoxService& messageBoxes,
                                        simlink::FatalFailureHandler onFatalLinkFailure) {
  return [&messageBoxes, onFatalLinkFailure](const platform::FatalFailure& failure) {
    if (failure.message) messageBoxes.show(*failure.message);
    onFatalLinkFailure(failure.statusText);
  };
}

}  // namespace

ProgramObjects::ProgramObjects(const platform::Platform& platformServices, base::StatusSink& statusSink,
                               simlink::FatalFailureHandler onFatalLinkFailure,
                               tracking::TrackingWindow& trackingWindow, const base::LogSwitch& logSwitch)
    : ProgramObjects(platformServices, statusSink, onFatalLinkFailure, trackingWindow, logSwitch,
                     endAsLinkFailure(platformServices.messageBoxes, onFatalLinkFailure)) {}

ProgramObjects::ProgramObjects(const platform::Platform& platformServices, base::StatusSink& statusSink,
                               simlink::FatalFailureHandler onFatalLinkFailure,
                               tracking::TrackingWindow& trackingWindow, const base::LogSwitch& logSwitch,
                               platform::FatalHandler onFatalFailure)
    : services(platformServices),
      status(statusSink),
      link(services.ipc, services.clock, services.messageBoxes, std::move(onFatalLinkFailure)),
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

controls::ControlContext ProgramObjects::ControlContext() {
  return {link,        controlsWriter, engineWriter, optionsWriter, autopilotWriter,
          radioWriter, aircraft,       start,        status,        services.keySender};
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
