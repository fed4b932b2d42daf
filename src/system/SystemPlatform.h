#pragma once
// The real services the program runs on, owned in one place: the application
// makes one at start and hands out its Platform. The options are the test seams
// the start-up read from the environment.
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "system/AresNameResolver.h"
#include "system/CurlHttpClient.h"
#include "system/LinuxIcmpProbe.h"
#include "system/QtMessageBoxes.h"
#include "system/SdlAudio.h"
#include "system/SdlGameControllers.h"
#include "system/SystemClock.h"
#include "system/SystemProgramEnd.h"
#include "system/UnixIpcSystem.h"
#include "system/XTestKeySender.h"
#include "system/XdgShell.h"

namespace veltrim::system {

struct SystemPlatformOptions {
  std::optional<MessageBoxRecording> messageBoxRecording;  // boxes recorded, not shown
  std::string joystickScriptPath;                          // virtual sticks played on SDL; empty: none
};

class SystemPlatform {
 public:
  explicit SystemPlatform(const SystemPlatformOptions& options = {});
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  platform::Platform services();

 private:
  UnixIpcSystem ipc_;
  SystemClock clock_;
  QtMessageBoxes messageBoxes_;
  SystemProgramEnd programEnd_;
  XdgShell shell_;
  SdlAudio audio_;
  XTestKeySender keySender_;
  SdlGameControllers gameControllers_;
  LinuxIcmpProbe icmpProbe_;
  AresNameResolver nameResolver_;
  CurlHttpClient httpClient_;
};

}  // namespace veltrim::system
