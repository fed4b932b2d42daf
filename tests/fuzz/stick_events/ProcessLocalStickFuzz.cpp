// ProcessLocalStick over arbitrary bytes, with "." and "," as the regional
// separator: nothing may crash or hang, and a text that holds no event that
// reads carries out nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../ControlTargets.h"
#include "joystick/StickEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  static fuzz::Targets targets;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* separator : {".", ","}) {
    targets.start.DecimalSeparator = separator;  // as the program's functions read it
    int readable = 0;
    joystick::ReadStickEvents(text, separator, [&readable](const joystick::StickEvent&) { ++readable; });
    targets.effects.writes = 0;
    bool fatal = false;
    try {
      joystick::ProcessLocalStick(text, separator, targets.functions);
    } catch (const fuzz::FatalFailure&) {
      fatal = true;
    }
    if (readable == 0 && (targets.effects.writes != 0 || fatal)) std::abort();  // carried out from nothing
    if (targets.link.HasQueuedRequests()) std::abort();                         // left behind for another exchange
  }
  return 0;
}
