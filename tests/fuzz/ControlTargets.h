#pragma once
// What the fuzz targets that reach the control functions act on: the program's
// writers over a link that is not connected, so every write it is asked for shows
// as a message box ("Writing error") and an exchange as a fatal failure; message
// boxes and key strokes are counted as writes.
#include <string>

#include "base/ProgramFolder.h"
#include "controls/ControlFunctions.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/OptionsWriter.h"
#include "simlink/RadioWriter.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "system/SystemPlatform.h"

namespace veltrim::fuzz {

struct FatalFailure {};

struct Effects final : base::StatusSink, platform::MessageBoxService, platform::KeySender, platform::ProgramEnd {
  void SetStatusText(int, const std::string&) override {}
  platform::MessageAnswer show(const platform::MessageBoxRequest&) override {
    ++writes;
    return platform::MessageAnswer::Ok;
  }
  bool sendKeys(const std::string&) override {
    ++writes;
    return true;
  }
  [[noreturn]] void endNow(int) override { throw FatalFailure{}; }
  int writes = 0;
};

struct Targets {
  Targets() {
    // The log goes nowhere: a folder that does not exist loses every entry.
    base::SetProgramFolder("/nonexistent/veltrim-fuzz");
    start.DecimalSeparator = ".";
    aircraft.EngineCount = 2;
  }
  Effects effects;
  state::AircraftState aircraft;
  state::StartValues start;
  system::SystemPlatform realServices;
  simlink::ModuleLink link{realServices.services().ipc, realServices.services().clock, effects,
                           [](const platform::FatalFailure&) { throw FatalFailure{}; }};
  simlink::ControlsWriter controlsWriter{link, aircraft.EngineCount};
  simlink::EngineWriter engineWriter{link, aircraft.EngineCount};
  simlink::OptionsWriter optionsWriter{link};
  simlink::AutopilotWriter autopilotWriter{link};
  simlink::RadioWriter radioWriter{link};
  controls::ControlFunctions functions{{link, controlsWriter, engineWriter, optionsWriter, autopilotWriter, radioWriter,
                                        aircraft, start, effects, effects}};
};

}  // namespace veltrim::fuzz
