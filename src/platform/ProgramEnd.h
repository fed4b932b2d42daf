#pragma once
// The one way the program ends at once (after a fatal message, or at the end of
// Exit): no further events run.
#include <functional>

namespace veltrim::platform {

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Runs the registered clean-ups (newest first) and ends the process. Test
  // doubles throw instead, so this only returns by an exception.
  [[noreturn]] virtual void endNow(int exitCode) = 0;
};

}  // namespace veltrim::platform
