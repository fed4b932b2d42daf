// veltrim-sim: a stand-in for the simulator's inter-process module, so that
// Veltrim and its tests can run without a simulator. See README.md.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ControlChannel.h"
#include "OffsetMemory.h"
#include "ReadyFile.h"
#include "SimModule.h"
#include "SimOptions.h"
#include "SimStartup.h"
#include "SocketTransport.h"
#include "StopSignals.h"
#include "ToolMain.h"
#include "UnixStartup.h"
#include "platform/module/IpcServer.h"
#include "simlink/protocol/IpcProtocol.h"
#include "system/UnixIpcSystem.h"

namespace {

using namespace veltrim;

// Set only once the server is fully set up, so a signal before that finds nothing to stop; cleared
// after run() returns.
platform::IpcServer* signalledServer = nullptr;

// Only asks the server to stop; the loop in server.run() ends and serve does the teardown.
void onStopSignal(int) {
  if (signalledServer != nullptr) signalledServer->requestStop();
}

int serve(const sim::SimOptions& options) {
  // Refused before anything is created, so the program leaves no windows or control socket behind.
  if (options.windowsBeside) {
    // A window here is a socket named after its class: a class has one at most.
    std::fprintf(stderr, "veltrim-sim: --windows beside needs veltrim-sim-win (here a class has one window)\n");
    return 2;
  }
  sim::OffsetMemory memory;
  std::string error;
  // Memory is prepared before any window exists, so a bad scenario or journal ends the program
  // before a client can reach it.
  if (!sim::PrepareMemory(memory, options, error)) {
    std::fprintf(stderr, "veltrim-sim: %s\n", error.c_str());
    return 2;
  }

  system::UnixIpcSystem ipc;
  const std::uint32_t ipcMessage = ipc.registerWindowMessage(simlink::kIpcMessageName);
  if (ipcMessage == 0) {
    std::fprintf(stderr, "veltrim-sim: cannot register the IPC message\n");
    return 2;
  }
  platform::IpcServer server;
  sim::SocketTransport transport(server);
  sim::SimModule module(transport, memory, ipcMessage);
  // The handler captures transport and module by reference; every request the server receives goes
  // through the transport to the module.
  server.setHandler([&](const platform::IpcServer::Request& request) { return transport.answer(module, request); });
  for (const char* windowClass : sim::WindowClasses(options.mode)) {
    if (!server.createWindow(windowClass)) {
      std::fprintf(stderr, "veltrim-sim: cannot create the window %s: %s\n", windowClass, std::strerror(errno));
      return 2;
    }
  }
  sim::ControlChannel control(server, [&module](std::string_view command) { return module.execute(command); });
  if (!control.open(options.controlPath)) {
    std::fprintf(stderr, "veltrim-sim: cannot listen on %s: %s\n", options.controlPath.c_str(), std::strerror(errno));
    return 2;
  }

  signalledServer = &server;
  tools::CatchStopSignals(onStopSignal);
  // When FollowParent returns false the program ends with 0 before writing the ready file.
  if (!tools::FollowParent(options.parentPid)) return 0;
  tools::ReadyFile ready(options.readyFile);
  if (!ready.write()) {
    std::fprintf(stderr, "veltrim-sim: cannot write %s\n", options.readyFile.c_str());
    return 2;
  }
  // "ready" is printed only after the windows, the control socket and the ready file all exist.
  std::printf("ready\n");
  std::fflush(stdout);

  // Exit code 0 when run reports success, else 1; the signal hook is cleared before the control
  // socket and windows are closed.
  const bool served = server.run();
  signalledServer = nullptr;
  control.close();
  server.closeWindows();
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::ToolMain(
      {"veltrim-sim", sim::kSimUsage, 2}, argc, argv, sim::ParseSimOptions, [](sim::SimOptions& options) {
        sim::FillDefaults(options);
        // A control command makes this process a client of a running module instead of a module
        // itself.
        return options.controlCommand.empty() ? serve(options) : sim::RunControlClient(options, "veltrim-sim");
      });
}
