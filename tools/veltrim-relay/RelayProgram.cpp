#include "RelayProgram.h"

#include <cstdio>
#include <string>

#include "ModuleClient.h"
#include "ModuleRelay.h"
#include "ReadyFile.h"
#include "StopSignals.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "platform/module/IpcServer.h"
#include "simlink/protocol/IpcProtocol.h"
#include "system/UnixIpcSystem.h"

namespace veltrim::relay {
namespace {

constexpr const char* kLockName = "veltrim-relay";

// What the signal handler stops; set only while the relay serves.
platform::IpcServer* signalledServer = nullptr;

void onStopSignal(int) {
  if (signalledServer != nullptr) signalledServer->requestStop();
}

// Serves with the relay's own link open and the lock held.
int serve(const RelayOptions& options, WindowsSystem& windows, ModuleClient& client) {
  const std::uint32_t ipcMessage = system::UnixIpcSystem().registerWindowMessage(simlink::kIpcMessageName);
  if (ipcMessage == 0) {
    std::fprintf(stderr, "veltrim-relay: cannot register the IPC message in %s\n", platform::RuntimeFolder().c_str());
    return 1;
  }
  platform::IpcServer server;
  ModuleRelay relay(windows, client, server, ipcMessage, stdout);
  server.setHandler([&relay](const platform::IpcServer::Request& request) { return relay.onRequest(request); });

  signalledServer = &server;
  tools::CatchStopSignals(onStopSignal);
  if (!tools::FollowParent(options.parentPid)) return 0;
  relay.mirrorWindows();
  tools::ReadyFile ready(options.readyFile);
  if (!ready.write()) {
    std::fprintf(stderr, "veltrim-relay: cannot write %s\n", options.readyFile.c_str());
    server.closeWindows();
    return 1;
  }
  const bool served = relay.run();
  signalledServer = nullptr;
  server.closeWindows();
  return served ? 0 : 1;
}

}  // namespace

int RunRelay(const RelayOptions& options, WindowsSystem& windows) {
  if (!platform::AcquireInstanceLock(kLockName)) {
    std::fprintf(stderr, "veltrim-relay: another veltrim-relay serves %s already\n", platform::RuntimeFolder().c_str());
    return 1;
  }
  ModuleClient client(windows);
  const std::int32_t opened = client.open();
  int status = opened;
  if (opened != simlink::IPC_OK) {
    // The link's own words, so that the manual's table of them holds here too.
    std::fprintf(stderr, "veltrim-relay: %s\n", simlink::MakeLinkErrorTexts("FSUIPC")[opened].c_str());
  } else {
    status = serve(options, windows, client);
  }
  client.close();
  platform::ReleaseInstanceLock(kLockName);
  return status;
}

}  // namespace veltrim::relay
