#pragma once
// The platform services the windows reach: the setup dialogs show boxes and end
// the program through the fatal end when a stick's file is gone; the main window
// opens the manual and the tracking page.
#include "platform/FatalFailure.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"

namespace veltrim::windows {

struct DialogServices {
  platform::MessageBoxService& messageBoxes;
  platform::FatalHandler fatal;
};

struct WindowServices {
  platform::Shell& shell;
  platform::MessageBoxService& messageBoxes;
};

}  // namespace veltrim::windows
