#include "app/ProgramObjects.h"

#include "base/ProgramFolder.h"
#include "platform/Services.h"

namespace veltrim::app {
namespace {

platform::FatalHandler endAsLinkFailure(simlink::FatalFailureHandler onFatalLinkFailure) {
  return [onFatalLinkFailure](const platform::FatalFailure& failure) {
    if (failure.message) platform::showMessage(*failure.message);
    onFatalLinkFailure(failure.statusText);
  };
}

}  // namespace

ProgramObjects::ProgramObjects(base::StatusSink& statusSink, simlink::FatalFailureHandler onFatalLinkFailure,
                               tracking::TrackingWindow& trackingWindow)
    : ProgramObjects(statusSink, onFatalLinkFailure, trackingWindow, endAsLinkFailure(onFatalLinkFailure)) {}

ProgramObjects::ProgramObjects(base::StatusSink& statusSink, simlink::FatalFailureHandler onFatalLinkFailure,
                               tracking::TrackingWindow& trackingWindow, platform::FatalHandler onFatalFailure)
    : status(statusSink),
      link(std::move(onFatalLinkFailure)),
      controlsWriter(link, aircraft.EngineCount),
      engineWriter(link, aircraft.EngineCount),
      optionsWriter(link),
      autopilotWriter(link),
      radioWriter(link),
      engineStartSound(aircraft, start, engineWriter),
      controlFunctions(ControlContext()),
      tracking({link, controlsWriter, controlFunctions, aircraft, start, status, trackingWindow,
                [this](bool aircraftSoundChecked) { ReadSimulatorState(aircraftSoundChecked); }}),
      stickEvents(controlFunctions),
      sticks({platform::gameControllers(), platform::clock(), platform::messageBoxes(), status, stickEvents,
              stickTimers, std::move(onFatalFailure)},
             start.CockpitFolder, base::ProgramFolder()) {}

controls::ControlContext ProgramObjects::ControlContext() {
  return {link,        controlsWriter, engineWriter, optionsWriter, autopilotWriter,
          radioWriter, aircraft,       start,        status,        platform::keySender()};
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
