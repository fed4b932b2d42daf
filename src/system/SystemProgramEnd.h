#pragma once
#include "platform/ProgramEnd.h"

namespace veltrim::system {

// Ends the process at once: buffered output is written out, then no destructor or
// further event runs (what would outlive the process the fatal end lets go of
// before it comes here).
class SystemProgramEnd final : public platform::ProgramEnd {
 public:
  [[noreturn]] void endNow(int exitCode) override;
};

}  // namespace veltrim::system
