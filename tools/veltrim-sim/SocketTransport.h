#pragma once
// The module's messages over the program's own Unix transport (window sockets in
// the runtime folder, memory files handed over with the first send).
#include "ModuleTransport.h"
#include "SimModule.h"
#include "platform/module/IpcServer.h"

namespace veltrim::sim {

class SocketTransport : public ModuleTransport {
 public:
  explicit SocketTransport(platform::IpcServer& server) : server_(server) {}

  // The server's answer to request, as module decides it.
  platform::IpcServer::Answer answer(SimModule& module, const platform::IpcServer::Request& request);

  void dropClients() override { server_.dropClients(); }
  void refuseClients(bool refuse) override { server_.refuseClients(refuse); }
  void requestStop() override { server_.requestStop(); }

 private:
  platform::IpcServer& server_;
};

}  // namespace veltrim::sim
