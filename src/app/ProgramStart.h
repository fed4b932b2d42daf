#pragma once
// The start of the program: one instance only, a fresh log, the system components
// and the program folder checked, then the main window loads and does the rest.
#include <array>
#include <memory>

#include "app/Application.h"

namespace veltrim::platform {
class SystemPlatform;
}

namespace veltrim::app {

// The shared libraries the program is built on, looked for in the system's
// library folder: sound mixing, the C++ runtime, the toolkit core, the network
// client, the two widget libraries, the window system, the input and sound layer
// and the key-stroke extension.
inline constexpr std::array<const char*, 9> kSystemComponents = {
    "libSDL2_mixer-2.0.so.0", "libstdc++.so.6", "libQt6Core.so.6",  "libcurl.so.4", "libQt6Widgets.so.6",
    "libQt6Gui.so.6",         "libX11.so.6",    "libSDL2-2.0.so.0", "libXtst.so.6"};

// The running program over the services it was started on; the application goes
// first.
struct RunningProgram {
  RunningProgram();
  RunningProgram(RunningProgram&&) noexcept;
  ~RunningProgram();
  std::unique_ptr<platform::SystemPlatform> system;
  std::unique_ptr<Application> application;
};

// Makes the services (with the test seams the environment asks for), then runs
// the start-up up to the loaded main window; a failed check ends the program
// after its message. The running program lives as long as what is returned.
RunningProgram Main();

}  // namespace veltrim::app
