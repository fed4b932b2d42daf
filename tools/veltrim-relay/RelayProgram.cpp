/*
 * Runs the native half from start to end. RunRelay checks the runtime folder and takes the
 * instance lock; serve registers the IPC message, makes the module relay the IpcServer's request
 * handler, opens the channel, writes the ready file and loops until a stop is requested. The
 * signal handler reaches the server only through signalledServer. Once the channel is open, every
 * path out closes it, and the lock is released whatever status serve returns.
 */
#include "RelayProgram.h"

#include <cstdio>
#include <string>

#include "ChannelServer.h"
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

// Only asks for a stop; serveRounds sees it at its next stopRequested check.
void onStopSignal(int) {
  if (signalledServer != nullptr) signalledServer->requestStop();
}

// Rounds of the loop until a stop: nothing runs while nothing happens.
bool serveRounds(platform::IpcServer& server, ChannelServer& channel, ModuleRelay& relay) {
  while (!server.stopRequested()) {
    // The channel's timeout bounds each wait so that channel.service runs in time; a false from
    // runOnce ends the loop with status 1.
    if (!server.runOnce(channel.pollTimeoutMs())) return false;
    channel.service(relay);
  }
  return true;
}

int serve(const RelayOptions& options) {
  const std::uint32_t ipcMessage = system::UnixIpcSystem().registerWindowMessage(simlink::kIpcMessageName);
  if (ipcMessage == 0) {
    std::fprintf(stderr, "veltrim-relay: cannot register the IPC message in %s\n", platform::RuntimeFolder().c_str());
    return 1;
  }
  platform::IpcServer server;
  ChannelServer channel(server);
  ModuleRelay relay(channel, server, ipcMessage, stdout);
  server.setHandler([&relay](const platform::IpcServer::Request& request) { return relay.onRequest(request); });

  signalledServer = &server;
  tools::CatchStopSignals(onStopSignal);
  // A false from FollowParent ends with status 0, before the channel is opened or the ready file
  // written.
  if (!tools::FollowParent(options.parentPid)) return 0;
  std::string error;
  if (!channel.open(platform::RuntimeFolder(), error)) {
    std::fprintf(stderr, "veltrim-relay: %s\n", error.c_str());
    return 1;
  }
  relay.reportWaiting();
  tools::ReadyFile ready(options.readyFile);
  if (!ready.write()) {
    std::fprintf(stderr, "veltrim-relay: cannot write %s\n", options.readyFile.c_str());
    channel.close();
    return 1;
  }
  const bool served = serveRounds(server, channel, relay);
  // Cleared before teardown so a late signal no longer calls requestStop.
  signalledServer = nullptr;
  channel.close();
  server.closeWindows();
  return served ? 0 : 1;  // the ready file goes with ready, after the windows
}

}  // namespace

int RunRelay(const RelayOptions& options) {
  try {
    // Called once here so that its exception is caught; the later calls in this file are outside
    // any try.
    platform::RuntimeFolder();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "veltrim-relay: %s\n", failure.what());
    return 1;
  }
  if (!platform::AcquireInstanceLock(kLockName)) {
    std::fprintf(stderr, "veltrim-relay: another veltrim-relay serves %s already\n", platform::RuntimeFolder().c_str());
    return 1;
  }
  const int status = serve(options);
  platform::ReleaseInstanceLock(kLockName);
  return status;
}

}  // namespace veltrim::relay
