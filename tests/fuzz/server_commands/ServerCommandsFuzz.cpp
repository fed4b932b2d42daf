// ParseServerCommands over arbitrary bytes, on both paths (simulator 7 and 8):
// nothing may crash or hang, and a reply that does not read as a list applies
// nothing. The link is not connected, so every write it is asked for shows as a
// message box ("Writing error"), and an exchange as a fatal failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ProgramFolder.h"
#include "controls/ControlFunctions.h"
#include "platform/Services.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/OptionsWriter.h"
#include "simlink/RadioWriter.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "tracking/ServerCommands.h"

namespace {

using namespace veltrim;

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
    platform::setMessageBoxes(&effects);
    platform::setKeySender(&effects);
    platform::setProgramEnd(&effects);
    start.DecimalSeparator = ".";
    aircraft.EngineCount = 2;
  }
  Effects effects;
  state::AircraftState aircraft;
  state::StartValues start;
  simlink::ModuleLink link{[](const std::string&) { throw FatalFailure{}; }};
  simlink::ControlsWriter controlsWriter{link, aircraft.EngineCount};
  simlink::EngineWriter engineWriter{link, aircraft.EngineCount};
  simlink::OptionsWriter optionsWriter{link};
  simlink::AutopilotWriter autopilotWriter{link};
  simlink::RadioWriter radioWriter{link};
  controls::ControlFunctions functions{{link, controlsWriter, engineWriter, optionsWriter, autopilotWriter, radioWriter,
                                        aircraft, start, effects, effects}};
};

class SilentSink final : public base::StatusSink {
 public:
  void SetStatusText(int, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Targets targets;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  SilentSink silent;
  const bool reads = tracking::ReadServerCommands(reply, ".", silent).has_value();
  for (const std::int16_t simVersion : {std::int16_t{7}, std::int16_t{8}}) {
    targets.effects.writes = 0;
    bool fatal = false;
    tracking::ServerCommandTargets to{
        targets.link, targets.controlsWriter, targets.functions, targets.effects, simVersion, "."};
    try {
      tracking::ParseServerCommands(reply, to);
    } catch (const FatalFailure&) {
      fatal = true;
    }
    if (!reads && (targets.effects.writes != 0 || fatal)) std::abort();  // applied from a reply that does not read
    if (targets.link.HasQueuedRequests()) std::abort();                  // left behind for another exchange
  }
  return 0;
}
