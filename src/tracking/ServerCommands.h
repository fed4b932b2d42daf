#pragma once
// The tracking service's reply: a bracketed list of objects, each a four-character
// function code and a value, such as
//   [{"code":"1200","value":52.3},{"code":"1207","value":1.0}]
// read completely before anything of it is applied, then applied at once: above
// simulator 7 as one batch of position and throttle writes, else through the
// analog and switch function tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "base/StatusSink.h"

namespace veltrim::controls {
class ControlFunctions;
}
namespace veltrim::simlink {
class ModuleLink;
class ControlsWriter;
}  // namespace veltrim::simlink

namespace veltrim::tracking {

struct ServerCommand {
  std::int16_t code = 0;
  float value = 0;
  bool operator==(const ServerCommand&) const = default;
};

struct ServerCommandList {
  std::vector<ServerCommand> commands;  // in reply order
  bool slew = false;                    // a pair (1207, exactly 1.0) is among them
};

// What a reply is applied to.
struct ServerCommandTargets {
  simlink::ModuleLink& link;
  simlink::ControlsWriter& controlsWriter;
  controls::ControlFunctions& functions;
  base::StatusSink& status;
  std::int16_t simVersion = 0;                 // above 7: the batch path
  std::string decimalSeparator;                // the regional one
  const base::LogSwitch* logSwitch = nullptr;  // a reply is logged while it is on; none: never
};

// Simulators above this number take the batch path.
inline constexpr std::int16_t kLastDispatchSimVersion = 7;

// Reads a reply. Nothing (and no status text) when it holds no list or an empty
// one; nothing after "ParseServerCommands " and the error description on status
// panel 2 when a pair does not read; the list otherwise, after "Downloading..." on
// panel 2 and the reply in the log (while logSwitch is on).
std::optional<ServerCommandList> ReadServerCommands(std::string_view text, std::string_view decimalSeparator,
                                                    base::StatusSink& status,
                                                    const base::LogSwitch* logSwitch = nullptr);

// Reads the reply and applies it; every failure ends on status panel 2 with
// "ParseServerCommands " and the error description.
void ParseServerCommands(std::string_view text, ServerCommandTargets& targets);

}  // namespace veltrim::tracking
