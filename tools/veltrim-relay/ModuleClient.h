#pragma once
// The relay's own link to the module on the Windows side, made as every client of
// the module makes it: the registered message "FSASMLIB:IPC", the mapping name
// "FSASMLIB:IPC:<process id in upper-case hexadecimal>:1" with its global atom, a
// mapping of 0x8000 bytes created afresh, and one blocking send per exchange with
// wParam = the atom. It neither repeats a send nor walks the block: that is the
// relay's and the program's.
#include <cstdint>
#include <span>
#include <string>

#include "WindowsSystem.h"
#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::relay {

// The mapping's name, "FSASMLIB:IPC:" + processId in upper-case hexadecimal + ":1".
using simlink::MappingName;

class ModuleClient {
 public:
  explicit ModuleClient(WindowsSystem& system) : system_(system) {}
  ~ModuleClient() { close(); }
  ModuleClient(const ModuleClient&) = delete;
  ModuleClient& operator=(const ModuleClient&) = delete;

  // Registers the message, adds the atom, creates the mapping and maps it: IPC_OK,
  // or the result code of the step that failed (3 message, 4 atom, 5 mapping,
  // also one that already exists, 6 view) with nothing left held.
  std::int32_t open();
  // Deletes the atom, unmaps the view and closes the mapping.
  void close();

  // The whole mapping; empty while the client is not open.
  std::span<std::uint8_t> block() const { return {view_, view_ != nullptr ? simlink::kMappingSize : 0}; }
  const std::string& mappingName() const { return name_; }

  // One send of the registered message to window, wParam = the atom (widened with
  // its sign), lParam = 0, blocking for up to timeoutMs.
  platform::SendOutcome send(platform::WindowHandle window, std::uint32_t timeoutMs = simlink::kSendTimeoutMs);
  // A message without meaning (number 0) sent to window: delivered once the
  // window has handled everything sent to it before, an earlier send that timed
  // out included.
  platform::SendOutcome settle(platform::WindowHandle window, std::uint32_t timeoutMs = simlink::kSendTimeoutMs);

 private:
  WindowsSystem& system_;
  std::uint32_t message_ = 0;
  platform::Atom atom_ = 0;
  platform::MappingHandle mapping_ = 0;
  std::uint8_t* view_ = nullptr;
  std::string name_;
};

}  // namespace veltrim::relay
