/*
 * Adapts the Unix IPC server's requests to the module and maps the module's disposition back to
 * the server's answer.
 */
#include "SocketTransport.h"

namespace veltrim::sim {

platform::IpcServer::Answer SocketTransport::answer(SimModule& module, const platform::IpcServer::Request& request) {
  using Server = platform::IpcServer;
  // The client's memory is looked up only if the module calls this, using the low 16 bits of
  // wParam as the atom.
  const ModuleAnswer answer = module.onRequest(request.message, [this, &request] {
    const Server::ClientMemory memory =
        server_.memoryForAtom(request.client, static_cast<platform::Atom>(request.wParam & 0xFFFF));
    return ClientBlock{memory.data, memory.size};
  });
  switch (answer.disposition) {
    case Disposition::Reply:
      return {Server::Disposition::Reply, answer.value};
    case Disposition::Ignore:
      return {Server::Disposition::Ignore, 0};
    case Disposition::Drop:
      return {Server::Disposition::Drop, 0};
  }
  // Reached only for a disposition outside the enumerators.
  return {Server::Disposition::Reply, 0};
}

}  // namespace veltrim::sim
