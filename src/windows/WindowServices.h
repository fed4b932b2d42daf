#pragma once
// The platform services the windows reach: the setup dialogs show boxes and end
// the program when a stick's file is gone; the main window also reads the clock
// for the sticks' ticks and opens the manual and the tracking page.
#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "platform/ProgramEnd.h"
#include "platform/Shell.h"

namespace veltrim::windows {

struct DialogServices {
  platform::MessageBoxService& messageBoxes;
  platform::ProgramEnd& programEnd;
};

struct WindowServices {
  platform::Clock& clock;
  platform::Shell& shell;
  DialogServices dialogs;
};

}  // namespace veltrim::windows
