#pragma once
// Where the program finds its platform services. Each slot starts with the real
// layer; tests put their doubles in with ScopedService.
#include <cstdlib>
#include <utility>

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

IpcSystem& ipcSystem();
Clock& clock();
MessageBoxService& messageBoxes();
ProgramEnd& programEnd();
Shell& shell();
AudioService& audio();
KeySender& keySender();
GameControllers& gameControllers();
IcmpProbe& icmpProbe();
HttpClient& httpClient();
NameResolver& nameResolver();

// Replacing services (tests). nullptr restores the real one.
void setIpcSystem(IpcSystem* replacement);
void setClock(Clock* replacement);
void setMessageBoxes(MessageBoxService* replacement);
void setProgramEnd(ProgramEnd* replacement);
void setShell(Shell* replacement);
void setAudio(AudioService* replacement);
void setKeySender(KeySender* replacement);
void setGameControllers(GameControllers* replacement);
void setIcmpProbe(IcmpProbe* replacement);
void setHttpClient(HttpClient* replacement);
void setNameResolver(NameResolver* replacement);

// Shorthands for the calls the program makes all the time.
inline MessageAnswer showMessage(MessageBoxRequest request) { return messageBoxes().show(request); }
[[noreturn]] inline void endProgram(int exitCode = 0) {
  programEnd().endNow(exitCode);
  std::abort();  // endNow never returns; this keeps the promise visible to the compiler
}

}  // namespace veltrim::platform
