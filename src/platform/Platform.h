#pragma once
// The operating-system services the program runs on, as one bundle of references.
// The application makes it once at start (the real services, or a test seam where
// the environment asks for one) and hands each unit the services it needs.
#include "platform/AudioService.h"
#include "platform/Clock.h"
#include "platform/GameControllers.h"
#include "platform/HttpClient.h"
#include "platform/IcmpProbe.h"
#include "platform/IpcSystem.h"
#include "platform/KeySender.h"
#include "platform/MessageBoxService.h"
#include "platform/NameResolver.h"
#include "platform/ProgramEnd.h"
#include "platform/Shell.h"

namespace veltrim::platform {

struct Platform {
  IpcSystem& ipc;
  Clock& clock;
  MessageBoxService& messageBoxes;
  ProgramEnd& programEnd;
  Shell& shell;
  AudioService& audio;
  KeySender& keySender;
  GameControllers& gameControllers;
  IcmpProbe& icmpProbe;
  HttpClient& httpClient;
  NameResolver& nameResolver;
};

}  // namespace veltrim::platform
