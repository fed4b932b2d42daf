#include "system/UnixIpcSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/NameTable.h"
#include "platform/RuntimeFolder.h"

namespace veltrim::system {
namespace {

platform::NameTable messageTable() {
  return platform::NameTable(platform::MessageTablePath(), platform::kFirstSharedNumber, platform::kLastSharedNumber);
}
platform::NameTable atomTable() {
  return platform::NameTable(platform::AtomTablePath(), platform::kFirstSharedNumber, platform::kLastSharedNumber);
}

std::int64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

platform::SendOutcome failed(int error) { return {false, 0, static_cast<std::uint32_t>(error)}; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// An anonymous memory file of size bytes whose size nobody can change any more,
// the module it is handed to included (a shrunk mapping would kill its users with
// SIGBUS). -1 on failure.
int createSealedMemory(std::size_t size) {
  const int fd = memfd_create("veltrim-link", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fcntl(fd, F_ADD_SEALS, platform::kMappingSeals | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int ConnectWindowSocket(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENOENT;
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so a listener whose queue is full fails the attempt at once
  // instead of stalling the caller.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  if (!platform::PeerIsThisUser(fd)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

UnixIpcSystem::~UnixIpcSystem() {
  for (Window& window : windows_) dropConnection(window);
  for (const View& view : views_) munmap(view.address, view.size);
  for (platform::MappingHandle handle = 1; handle <= mappings_.size(); ++handle) closeMapping(handle);
}

UnixIpcSystem::Window* UnixIpcSystem::windowOf(platform::WindowHandle handle) {
  if (handle == 0 || handle > windows_.size()) return nullptr;
  return &windows_[handle - 1];
}

UnixIpcSystem::Mapping* UnixIpcSystem::mappingOf(platform::MappingHandle handle) {
  if (handle == 0 || handle > mappings_.size() || mappings_[handle - 1].fd < 0) return nullptr;
  return &mappings_[handle - 1];
}

void UnixIpcSystem::dropConnection(Window& window) {
  if (window.fd >= 0) close(window.fd);
  window.fd = -1;
  window.handedOver.clear();  // a new connection gets the memory again
}

platform::MappingHandle UnixIpcSystem::mappingToHandOver(const Window& window, std::uint64_t wParam) {
  const auto atom = static_cast<platform::Atom>(wParam & 0xFFFF);  // the link widens its atom with the sign
  if (atom == 0) return 0;
  const auto handedOver = [&window](platform::MappingHandle handle) {
    return std::find(window.handedOver.begin(), window.handedOver.end(), handle) != window.handedOver.end();
  };
  bool anyLeft = false;
  for (platform::MappingHandle handle = 1; handle <= mappings_.size() && !anyLeft; ++handle) {
    anyLeft = mappings_[handle - 1].fd >= 0 && mappings_[handle - 1].folder == window.folder && !handedOver(handle);
  }
  if (!anyLeft) return 0;  // the usual case: no look at the atom table
  const std::string name = globalAtomName(atom);
  if (name.empty()) return 0;
  for (platform::MappingHandle handle = 1; handle <= mappings_.size(); ++handle) {
    const Mapping& mapping = mappings_[handle - 1];
    if (mapping.fd >= 0 && !handedOver(handle) && mapping.folder == window.folder && sameName(mapping.name, name)) {
      return handle;
    }
  }
  return 0;
}

platform::WindowHandle UnixIpcSystem::findWindow(std::string_view className) {
  const std::string path = platform::WindowSocketPath(className);
  if (path.empty()) return 0;
  std::size_t index = 0;
  while (index < windows_.size() && windows_[index].socketPath != path) ++index;
  if (index == windows_.size()) windows_.push_back({platform::RuntimeFolder(), path, -1, {}});
  Window& window = windows_[index];
  dropConnection(window);
  window.fd = ConnectWindowSocket(path);
  return window.fd >= 0 ? index + 1 : 0;
}

std::uint32_t UnixIpcSystem::registerWindowMessage(std::string_view name) { return messageTable().intern(name, false); }

platform::Atom UnixIpcSystem::addGlobalAtom(std::string_view name) {
  return static_cast<platform::Atom>(atomTable().intern(name, true));
}

void UnixIpcSystem::deleteGlobalAtom(platform::Atom atom) {
  if (atom != 0) atomTable().release(atom);
}

std::string UnixIpcSystem::globalAtomName(platform::Atom atom) {
  return atom == 0 ? std::string() : atomTable().nameOf(atom);
}

platform::MappingHandle UnixIpcSystem::createFileMapping(std::string_view name, std::size_t size) {
  if (name.empty() || name.find('\0') != std::string_view::npos || size == 0) return 0;
  const std::string& folder = platform::RuntimeFolder();
  for (const Mapping& mapping : mappings_) {
    // Exclusive, as the name already exists.
    if (mapping.fd >= 0 && mapping.folder == folder && mapping.name == name) return 0;
  }
  const int fd = createSealedMemory(size);
  if (fd < 0) return 0;
  mappings_.push_back({folder, std::string(name), fd, size});
  return mappings_.size();
}

std::uint8_t* UnixIpcSystem::mapView(platform::MappingHandle handle) {
  const Mapping* mapping = mappingOf(handle);
  if (mapping == nullptr) return nullptr;
  void* address = mmap(nullptr, mapping->size, PROT_READ | PROT_WRITE, MAP_SHARED, mapping->fd, 0);
  if (address == MAP_FAILED) return nullptr;
  auto* view = static_cast<std::uint8_t*>(address);
  views_.push_back({view, mapping->size});
  return view;
}

void UnixIpcSystem::unmapView(std::uint8_t* view) {
  for (auto it = views_.begin(); it != views_.end(); ++it) {
    if (it->address == view) {
      munmap(it->address, it->size);
      views_.erase(it);
      return;
    }
  }
}

void UnixIpcSystem::closeMapping(platform::MappingHandle handle) {
  Mapping* mapping = mappingOf(handle);
  if (mapping == nullptr) return;
  // A view still mapped stays usable until unmapView, as on the system we mirror;
  // the module keeps its own mapping of the memory until its connection ends.
  close(mapping->fd);
  mapping->fd = -1;
}

platform::SendOutcome UnixIpcSystem::sendMessageTimeout(platform::WindowHandle handle, std::uint32_t message,
                                                        std::uint64_t wParam, std::int64_t lParam,
                                                        std::uint32_t timeoutMs) {
  Window* window = windowOf(handle);
  if (window == nullptr) return failed(ENOENT);
  if (window->fd < 0) {
    window->fd = ConnectWindowSocket(window->socketPath);
    if (window->fd < 0) return failed(errno);
  }
  const platform::RequestFrame request{message, ++sequence_, wParam, lParam};
  const std::int64_t deadline = nowMs() + timeoutMs;

  const platform::MappingHandle handOver = mappingToHandOver(*window, wParam);
  const long sent = platform::SendWithDescriptor(window->fd, &request, sizeof request,
                                                 handOver != 0 ? mappings_[handOver - 1].fd : -1);
  if (sent != static_cast<long>(sizeof request)) {
    // A short send leaves a torn frame behind: the connection cannot be used again.
    const int error = sent < 0 ? errno : EPROTO;
    dropConnection(*window);
    return failed(error);
  }
  if (handOver != 0) window->handedOver.push_back(handOver);

  platform::ReplyFrame reply{};
  std::size_t got = 0;
  while (got < sizeof reply) {
    const std::int64_t left = deadline - nowMs();
    pollfd ready{window->fd, POLLIN, 0};
    const int polled = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) {
      const int error = errno;
      dropConnection(*window);
      return failed(error);
    }
    if (polled == 0) {
      dropConnection(*window);
      return failed(0);  // timed out: the system reports no error code
    }
    const ssize_t read = recv(window->fd, reinterpret_cast<char*>(&reply) + got, sizeof reply - got, MSG_DONTWAIT);
    if (read < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (read <= 0) {
      const int error = read < 0 ? errno : ECONNRESET;
      dropConnection(*window);
      return failed(error);
    }
    got += static_cast<std::size_t>(read);
  }
  if (reply.sequence != request.sequence) {
    dropConnection(*window);
    return failed(EPROTO);
  }
  return {true, reply.value, 0};
}

}  // namespace veltrim::system
