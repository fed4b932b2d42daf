#include "system/SystemPlatform.h"

namespace veltrim::system {

SystemPlatform::SystemPlatform(const SystemPlatformOptions& options)
    : messageBoxes_(options.messageBoxRecording), gameControllers_(options.joystickScriptPath) {}

platform::Platform SystemPlatform::services() {
  return {ipc_,       clock_,           messageBoxes_, programEnd_, shell_,       audio_,
          keySender_, gameControllers_, icmpProbe_,    httpClient_, nameResolver_};
}

}  // namespace veltrim::system
