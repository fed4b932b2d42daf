/*
 * Gives process-wide access to each platform service. Each accessor returns the replacement
 * installed through its setter when there is one, else a function-local static real implementation
 * built on its first use. A setter's pointer is not owned, so the object must outlive the time it
 * is installed. The file also keeps a registry of end-of-program cleanups, which runEndCleanups
 * runs newest first.
 */
#include "platform/Services.h"

#include <map>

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

namespace veltrim::platform {
namespace {

// A pointer the slot does not own; null means the real service is used.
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

// A function-local static, so the map exists on first use whatever order static objects are built
// in.
std::map<int, std::function<void()>>& endCleanups() {
  static std::map<int, std::function<void()>> cleanups;
  return cleanups;
}

}  // namespace

IpcSystem& ipcSystem() {
  if (ipcSlot.replacement != nullptr) return *ipcSlot.replacement;
  // Built by the first call that finds no replacement and kept to program exit, so installing and
  // later clearing a replacement brings back this same object.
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
  // Built with no recording, so it shows real dialogs.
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
  // Built with no script path, so it has no virtual controllers.
  static SdlGameControllers real;
  return real;
}

IcmpProbe& icmpProbe() {
  if (icmpSlot.replacement != nullptr) return *icmpSlot.replacement;
  // Built with the default socket kinds, which allow both datagram and raw sockets.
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

// Passing nullptr brings back the real service.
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

// Ids start at 1 and are never used twice, since the counter keeps going after unregistering.
int registerEndCleanup(std::function<void()> cleanup) {
  static int nextId = 1;
  const int id = nextId++;
  endCleanups().emplace(id, std::move(cleanup));
  return id;
}

// Erasing an id that is not registered does nothing.
void unregisterEndCleanup(int id) { endCleanups().erase(id); }

void runEndCleanups() {
  auto& cleanups = endCleanups();
  // The newest id runs first. Each cleanup is taken out of the map before it is called, so a
  // cleanup that registers or unregisters others works on the remaining map; one registered during
  // the run has a higher id and runs next.
  while (!cleanups.empty()) {
    auto newest = std::prev(cleanups.end());
    // Moved out before the erase, so the callable stays alive while it runs.
    auto cleanup = std::move(newest->second);
    cleanups.erase(newest);
    cleanup();
  }
}

}  // namespace veltrim::platform
