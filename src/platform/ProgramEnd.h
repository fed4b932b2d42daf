#pragma once
// How the program ends at once after a fatal failure: no further events run and
// nothing is torn down (the application's fatal end lets go first of what would
// outlive the process).

namespace veltrim::platform {

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Ends the process. Test doubles throw instead, so this only returns by an
  // exception.
  [[noreturn]] virtual void endNow(int exitCode) = 0;
};

}  // namespace veltrim::platform
