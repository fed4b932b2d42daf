#pragma once
// What the stand-in module asks of the transport that carries its messages: the
// program's own Unix sockets (veltrim-sim) or Wine's window messages
// (veltrim-sim-win). Standard headers only: both builds include it.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace veltrim::sim {

// The client's request block behind a message's atom; data is nullptr when the
// atom names no memory of that client.
struct ClientBlock {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
// Looked up only when the message is served.
using BlockLookup = std::function<ClientBlock()>;

// What becomes of one message.
enum class Disposition {
  Reply,   // answer with the value
  Ignore,  // take the message and never answer it in time (the sender times out)
  Drop,    // refuse this send (the sender sees it fail)
};
struct ModuleAnswer {
  Disposition disposition = Disposition::Reply;
  std::uint32_t value = 0;
};

class ModuleTransport {
 public:
  virtual ~ModuleTransport() = default;
  // Cuts every client off now (the "drop" fault).
  virtual void dropClients() = 0;
  // While refusing, no new client gets through to the module.
  virtual void refuseClients(bool refuse) = 0;
  // Ends serving; async-signal-safe.
  virtual void requestStop() = 0;
};

}  // namespace veltrim::sim
