// ParseServerCommands over arbitrary bytes, on both paths (simulator 7 and 8):
// nothing may crash or hang, and a reply that does not read as a list applies
// nothing. The link is not connected, so every write it is asked for shows as a
// message box ("Writing error"), and an exchange as a fatal failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../ControlTargets.h"
#include "tracking/ServerCommands.h"

namespace {

using namespace veltrim;
using fuzz::FatalFailure;
using fuzz::Targets;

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
