#pragma once
// The start of the program: one instance only, a fresh log, the system components
// and the program folder checked, then the main window loads and does the rest.
#include <array>
#include <memory>

#include "app/Application.h"
#include "app/FatalEnd.h"

namespace veltrim::system {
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

// This instance's hold on the single-instance lock; given up, its lock file
// removed, when the program ends the orderly way (a fatal end leaves the file,
// whose lock the system drops with the process).
class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another instance holds the lock; throws std::runtime_error when
  // the lock file cannot be used at all.
  bool Acquire();

 private:
  bool held_ = false;
};

// The running program over the services it was started on. The services come
// first and the lock next, so that both go after the application's teardown.
struct RunningProgram {
  RunningProgram();
  ~RunningProgram();
  std::unique_ptr<system::SystemPlatform> systemPlatform;
  std::unique_ptr<FatalEnd> fatal;
  SingleInstance instance;
  std::unique_ptr<Application> application;
};

// Makes the services (with the test seams the environment asks for) and the one
// fatal end over them, then runs the start-up up to the loaded main window; a
// failed check ends the program through that fatal end. The running program lives
// as long as what is returned.
std::unique_ptr<RunningProgram> Main();

}  // namespace veltrim::app
