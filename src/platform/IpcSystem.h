#pragma once
// The operating-system services under the simulator link: top-level windows found
// by class name, registered window messages, global atoms, named shared-memory
// mappings and a blocking message send with a time-out.
//
// The real layer (UnixIpcSystem) builds them from Unix-domain sockets, per-user
// tables and sealed anonymous memory files; the simulator module stand-in serves
// the other side with IpcServer. Tests may substitute their own IpcSystem.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltrim::platform {

using WindowHandle = std::uint64_t;   // 0: no window
using MappingHandle = std::uint64_t;  // 0: no mapping
using Atom = std::uint16_t;           // 0: no atom

// Outcome of one blocking send.
struct SendOutcome {
  bool delivered = false;       // the window answered within the time-out
  std::uint32_t reply = 0;      // its reply value when delivered
  std::uint32_t errorCode = 0;  // when not delivered: 0 for a time-out, non-zero when
                                // the system reports an error (a broken peer, no window)
};

class IpcSystem {
 public:
  virtual ~IpcSystem() = default;

  // The top-level window of that class, or 0. Windows whose owner is another user
  // are never found.
  virtual WindowHandle findWindow(std::string_view className) = 0;

  // The same non-zero number for the same name (compared case-insensitively) in
  // every process of the user; 0 on failure.
  virtual std::uint32_t registerWindowMessage(std::string_view name) = 0;

  // Global atoms: a per-user table that both sides of the link read.
  virtual Atom addGlobalAtom(std::string_view name) = 0;
  virtual void deleteGlobalAtom(Atom atom) = 0;
  virtual std::string globalAtomName(Atom atom) = 0;  // empty when unknown

  // A named shared-memory mapping of size bytes, created exclusively: a name that
  // already exists fails (0). mapView gives the writable view (nullptr on failure).
  virtual MappingHandle createFileMapping(std::string_view name, std::size_t size) = 0;
  virtual std::uint8_t* mapView(MappingHandle mapping) = 0;
  virtual void unmapView(std::uint8_t* view) = 0;
  virtual void closeMapping(MappingHandle mapping) = 0;

  // Sends message to window and blocks until it answers or timeoutMs pass.
  virtual SendOutcome sendMessageTimeout(WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                         std::int64_t lParam, std::uint32_t timeoutMs) = 0;
};

}  // namespace veltrim::platform
