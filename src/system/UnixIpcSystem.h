#pragma once
// The real IPC layer on Linux.
//
// - A window is a Unix-domain stream socket "<runtime>/window-<CLASS>.sock" with a
//   listener of the same user behind it; a socket file without a listener, or one
//   whose listener runs under another account, is no window.
// - Registered messages and global atoms live in per-user tables (NameTable).
// - Mappings are anonymous memory files (memfd) sealed against shrinking and
//   growing: they have no name another process could take first or truncate, and
//   they go with the last process that holds them, however it ends. A mapping's
//   name lives only in this process; a send whose wParam is an atom naming one of
//   its mappings hands the memory file to the window with it (SCM_RIGHTS), once on
//   each connection, so the module finds the memory by the atom's name.
// - A send is one request frame and one reply frame on a connection that stays
//   open between sends. A time-out drops the connection, so a late reply can never
//   be taken for the answer of a later send; the next send connects again.
#include <vector>

#include "platform/IpcSystem.h"
#include "platform/IpcWire.h"

namespace veltrim::system {

class UnixIpcSystem final : public platform::IpcSystem {
 public:
  UnixIpcSystem() = default;
  ~UnixIpcSystem() override;
  UnixIpcSystem(const UnixIpcSystem&) = delete;
  UnixIpcSystem& operator=(const UnixIpcSystem&) = delete;

  platform::WindowHandle findWindow(std::string_view className) override;
  std::uint32_t registerWindowMessage(std::string_view name) override;
  platform::Atom addGlobalAtom(std::string_view name) override;
  void deleteGlobalAtom(platform::Atom atom) override;
  std::string globalAtomName(platform::Atom atom) override;
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override;
  std::uint8_t* mapView(platform::MappingHandle mapping) override;
  void unmapView(std::uint8_t* view) override;
  void closeMapping(platform::MappingHandle mapping) override;
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t lParam, std::uint32_t timeoutMs) override;

 private:
  // Windows and mappings of different runtime folders never meet, as on separate
  // desktops: each keeps the folder it was made in.
  struct Window {
    std::string folder;
    std::string socketPath;
    int fd = -1;                                      // the open connection, -1 between a broken one and the next send
    std::vector<platform::MappingHandle> handedOver;  // the mappings this connection already has
  };
  struct Mapping {
    std::string folder;
    std::string name;
    int fd = -1;
    std::size_t size = 0;
  };
  struct View {
    std::uint8_t* address;
    std::size_t size;
  };

  Window* windowOf(platform::WindowHandle handle);
  Mapping* mappingOf(platform::MappingHandle handle);
  void dropConnection(Window& window);
  // The mapping that a send with wParam hands to window, or 0.
  platform::MappingHandle mappingToHandOver(const Window& window, std::uint64_t wParam);

  std::vector<Window> windows_;    // handle = index + 1; entries are reused per class
  std::vector<Mapping> mappings_;  // handle = index + 1; a closed one keeps its slot
  std::vector<View> views_;
  std::uint32_t sequence_ = 0;
};

// Connects to the window socket at path and checks that its listener runs under
// this user. The connected descriptor (close-on-exec), or -1 with errno set
// (EACCES for a listener of another user).
int ConnectWindowSocket(const std::string& path);

}  // namespace veltrim::system
