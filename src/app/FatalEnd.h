#pragma once
// The one end of a failure the program cannot go on from (a missing system
// component or required file, a program folder that cannot be written, a settings
// error, a link failure after start-up): its message box when it has one, its text
// on status panel 1, in the log and on standard error, then the program ends at
// once, saving nothing; no further event runs. Every part that can meet such a
// failure is handed Handler().
#include <functional>
#include <utility>

#include "base/StatusSink.h"
#include "platform/FatalFailure.h"
#include "platform/MessageBoxService.h"
#include "platform/ProgramEnd.h"

namespace veltrim::app {

class FatalEnd {
 public:
  // messageBoxes: where the failure's box shows; programEnd: how the program ends.
  FatalEnd(platform::MessageBoxService& messageBoxes, platform::ProgramEnd& programEnd)
      : messageBoxes_(messageBoxes), programEnd_(programEnd) {}
  FatalEnd(const FatalEnd&) = delete;
  FatalEnd& operator=(const FatalEnd&) = delete;

  // While the main window and the link exist: where the status text shows, and
  // what must be let go of first because it would outlive the process (the
  // link's entry in the per-user atom table).
  void Attach(base::StatusSink& status, std::function<void()> release);
  void Detach();

  [[noreturn]] void End(const platform::FatalFailure& failure);
  platform::FatalHandler Handler() {
    return [this](const platform::FatalFailure& failure) { End(failure); };
  }

  // A fatal failure is being reported (its box may be up): nothing may be saved.
  bool Ending() const { return ending_; }

 private:
  void Report(const platform::FatalFailure& failure);
  [[noreturn]] void EndNow();

  platform::MessageBoxService& messageBoxes_;
  platform::ProgramEnd& programEnd_;
  base::StatusSink* status_ = nullptr;
  std::function<void()> release_;
  bool ending_ = false;
};

}  // namespace veltrim::app
