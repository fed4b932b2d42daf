#pragma once
#include "platform/ProgramEnd.h"

namespace veltrim::system {

// Ends the process at once: the registered clean-ups run, then no destructor or
// further event does.
class SystemProgramEnd final : public platform::ProgramEnd {
 public:
  [[noreturn]] void endNow(int exitCode) override;
};

}  // namespace veltrim::system
