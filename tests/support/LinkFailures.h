#pragma once
// What the application does with a fatal link failure, for tests of the link on
// its own: the text goes to status panel 1 (when there is one) and the program
// ends (recorded by an EndRecorder as ProgramEnded).
#include <string>

#include "platform/Platform.h"
#include "simlink/ModuleLink.h"
#include "support/ServiceDoubles.h"

namespace veltrim::test {

inline simlink::FatalFailureHandler StatusThenEnd(StatusRecorder& status, platform::ProgramEnd& end) {
  return [&status, &end](const std::string& statusText) {
    if (!statusText.empty()) status.SetStatusText(1, statusText);
    end.endNow(1);
  };
}

}  // namespace veltrim::test
