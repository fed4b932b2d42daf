#pragma once
// The stand-in module itself: answers the link's message by serving the request
// block behind the atom, and carries out the control commands (memory edits,
// faults).
#include <cstdint>
#include <string>
#include <string_view>

#include "OffsetMemory.h"
#include "platform/module/IpcServer.h"

namespace veltrim::sim {

class SimModule {
 public:
  SimModule(platform::IpcServer& server, OffsetMemory& memory, std::uint32_t ipcMessage)
      : server_(server), memory_(memory), ipcMessage_(ipcMessage) {}

  platform::IpcServer::Answer onRequest(const platform::IpcServer::Request& request);

  // One control command line; the answer line: "ok", "ok VALUE" or "error TEXT".
  std::string execute(std::string_view command);

 private:
  enum class Fault { None, Timeout, Drop };

  std::string setFault(std::string_view arguments);

  platform::IpcServer& server_;
  OffsetMemory& memory_;
  std::uint32_t ipcMessage_;
  Fault fault_ = Fault::None;
  std::uint64_t sendsToRefuse_ = 0;
};

}  // namespace veltrim::sim
