#include "platform/Services.h"

#include "platform/AresNameResolver.h"
#include "platform/CurlHttpClient.h"
#include "platform/LinuxIcmpProbe.h"
#include "platform/QtMessageBoxes.h"
#include "platform/SdlAudio.h"
#include "platform/SdlGameControllers.h"
#include "platform/SystemClock.h"
#include "platform/SystemProgramEnd.h"
#include "platform/UnixIpcSystem.h"
#include "platform/XTestKeySender.h"
#include "platform/XdgShell.h"

namespace veltrim::platform {
namespace {

template <typename Service>
struct Slot {
  Service* replacement = nullptr;
};

Slot<IpcSystem> ipcSlot;
Slot<Clock> clockSlot;
Slot<MessageBoxService> messageSlot;
Slot<ProgramEnd> endSlot;
Slot<Shell> shellSlot;
Slot<AudioService> audioSlot;
Slot<KeySender> keySenderSlot;
Slot<GameControllers> controllersSlot;
Slot<IcmpProbe> icmpSlot;
Slot<HttpClient> httpSlot;
Slot<NameResolver> resolverSlot;

}  // namespace

IpcSystem& ipcSystem() {
  if (ipcSlot.replacement != nullptr) return *ipcSlot.replacement;
  static UnixIpcSystem real;
  return real;
}

Clock& clock() {
  if (clockSlot.replacement != nullptr) return *clockSlot.replacement;
  static SystemClock real;
  return real;
}

MessageBoxService& messageBoxes() {
  if (messageSlot.replacement != nullptr) return *messageSlot.replacement;
  static QtMessageBoxes real;
  return real;
}

ProgramEnd& programEnd() {
  if (endSlot.replacement != nullptr) return *endSlot.replacement;
  static SystemProgramEnd real;
  return real;
}

Shell& shell() {
  if (shellSlot.replacement != nullptr) return *shellSlot.replacement;
  static XdgShell real;
  return real;
}

AudioService& audio() {
  if (audioSlot.replacement != nullptr) return *audioSlot.replacement;
  static SdlAudio real;
  return real;
}

KeySender& keySender() {
  if (keySenderSlot.replacement != nullptr) return *keySenderSlot.replacement;
  static XTestKeySender real;
  return real;
}

GameControllers& gameControllers() {
  if (controllersSlot.replacement != nullptr) return *controllersSlot.replacement;
  static SdlGameControllers real;
  return real;
}

IcmpProbe& icmpProbe() {
  if (icmpSlot.replacement != nullptr) return *icmpSlot.replacement;
  static LinuxIcmpProbe real;
  return real;
}

HttpClient& httpClient() {
  if (httpSlot.replacement != nullptr) return *httpSlot.replacement;
  static CurlHttpClient real;
  return real;
}

NameResolver& nameResolver() {
  if (resolverSlot.replacement != nullptr) return *resolverSlot.replacement;
  static AresNameResolver real;
  return real;
}

void setIpcSystem(IpcSystem* replacement) { ipcSlot.replacement = replacement; }
void setClock(Clock* replacement) { clockSlot.replacement = replacement; }
void setMessageBoxes(MessageBoxService* replacement) { messageSlot.replacement = replacement; }
void setProgramEnd(ProgramEnd* replacement) { endSlot.replacement = replacement; }
void setShell(Shell* replacement) { shellSlot.replacement = replacement; }
void setAudio(AudioService* replacement) { audioSlot.replacement = replacement; }
void setKeySender(KeySender* replacement) { keySenderSlot.replacement = replacement; }
void setGameControllers(GameControllers* replacement) { controllersSlot.replacement = replacement; }
void setIcmpProbe(IcmpProbe* replacement) { icmpSlot.replacement = replacement; }
void setHttpClient(HttpClient* replacement) { httpSlot.replacement = replacement; }
void setNameResolver(NameResolver* replacement) { resolverSlot.replacement = replacement; }

}  // namespace veltrim::platform
