#pragma once
// The stand-in module itself: answers the link's message by serving the request
// block behind the atom, and carries out the control commands (memory edits,
// faults). The transport that carries the messages is handed in; standard headers
// only, so the Windows half of veltrim-sim-win includes it too.
#include <cstdint>
#include <string>
#include <string_view>

#include "ModuleTransport.h"
#include "OffsetMemory.h"

namespace veltrim::sim {

class SimModule {
 public:
  // The answer under the "baddata" fault: neither the 1 of a served block nor the 0
  // of a refused one.
  static constexpr std::uint32_t kBadDataReply = 2;

  SimModule(ModuleTransport& transport, OffsetMemory& memory, std::uint32_t ipcMessage)
      : transport_(transport), memory_(memory), ipcMessage_(ipcMessage) {}

  // One message: the block that lookup gives is walked when the message is the
  // registered one and no fault holds it back.
  ModuleAnswer onRequest(std::uint32_t message, const BlockLookup& lookup);

  // One control command line; the answer line: "ok", "ok VALUE" or "error TEXT".
  std::string execute(std::string_view command);

 private:
  enum class Fault { None, Timeout, Drop, BadData };

  std::string setFault(std::string_view arguments);

  ModuleTransport& transport_;
  OffsetMemory& memory_;
  std::uint32_t ipcMessage_;
  Fault fault_ = Fault::None;
  std::uint64_t sendsToRefuse_ = 0;
};

}  // namespace veltrim::sim
