/*
 * Implements the IPC layer over Unix primitives: a window is a Unix socket path made from its
 * class name, window messages and global atoms are numbers interned in shared name tables, and
 * file mappings are POSIX shared memory objects. Window and mapping handles are 1-based indexes
 * into windows_ and mappings_, which never shrink, and a closed mapping keeps its slot with fd -1.
 * sendMessageTimeout writes one RequestFrame and waits for the ReplyFrame carrying the same
 * sequence, dropping the connection on any failure so the next send reconnects.
 */
#include "platform/UnixIpcSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/NameTable.h"

namespace veltrim::platform {
namespace {

// Each call builds a fresh table object over the table file, bounded by the shared number range;
// this file keeps no table state between calls.
NameTable messageTable() { return NameTable(MessageTablePath(), kFirstSharedNumber, kLastSharedNumber); }
NameTable atomTable() { return NameTable(AtomTablePath(), kFirstSharedNumber, kLastSharedNumber); }

// The monotonic clock keeps deadlines steady when the wall clock is changed; for example 5 s and
// 250000000 ns give 5250 ms.
std::int64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Not delivered, value 0, and the errno value as the error code.
SendOutcome failed(int error) { return {false, 0, static_cast<std::uint32_t>(error)}; }

// Shared memory outlives its process, unlike the system's mappings that we mirror:
// each creator holds a lock on its object for the object's life, so one whose lock
// can be taken was left behind by a process that ended without closing it. Removes
// such an object; true when it did.
bool removeAbandoned(const std::string& shmName) {
  const int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return false;
  struct stat info {};
  // All three must hold: the object can be inspected, it belongs to this user, and its lock can be
  // taken without waiting, which fails while the creator is alive and holds its lock.
  const bool abandoned = fstat(fd, &info) == 0 && info.st_uid == getuid() && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (abandoned) shm_unlink(shmName.c_str());
  close(fd);
  return abandoned;
}

// Creates the object under a name nobody holds; when the name is taken by an abandoned object,
// that object is removed and creation is tried once more. The returned descriptor holds the
// object's lock for as long as it stays open.
int createExclusively(const std::string& shmName) {
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST && removeAbandoned(shmName)) {
    fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  // If the lock on the new object cannot be taken, the object is closed and unlinked and the call
  // fails with -1.
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    shm_unlink(shmName.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

int ConnectWindowSocket(const std::string& path) {
  sockaddr_un address{};
  // The >= check leaves room for the terminating NUL that the copy below includes.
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
    // close can overwrite errno, so the connect error is saved and put back.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  ucred peer{};
  socklen_t length = sizeof peer;
  // SO_PEERCRED gives the listener's user; a socket served by another user is refused with EACCES.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Connections first, then views, then mappings; closeMapping skips handles already closed, so
// every slot can be visited.
UnixIpcSystem::~UnixIpcSystem() {
  for (Window& window : windows_) dropConnection(window);
  for (const View& view : views_) munmap(view.address, view.size);
  for (MappingHandle handle = 1; handle <= mappings_.size(); ++handle) closeMapping(handle);
}

UnixIpcSystem::Window* UnixIpcSystem::windowOf(WindowHandle handle) {
  // Handles count from 1, so 0 is never a window.
  if (handle == 0 || handle > windows_.size()) return nullptr;
  return &windows_[handle - 1];
}

UnixIpcSystem::Mapping* UnixIpcSystem::mappingOf(MappingHandle handle) {
  if (handle == 0 || handle > mappings_.size() || mappings_[handle - 1].fd < 0) return nullptr;
  return &mappings_[handle - 1];
}

void UnixIpcSystem::dropConnection(Window& window) {
  if (window.fd >= 0) close(window.fd);
  window.fd = -1;
}

// A class seen before keeps its slot and so its handle; any old connection is dropped and a new
// one made. On failure 0 is returned but the slot stays, and the path is remembered.
WindowHandle UnixIpcSystem::findWindow(std::string_view className) {
  const std::string path = WindowSocketPath(className);
  if (path.empty()) return 0;
  std::size_t index = 0;
  while (index < windows_.size() && windows_[index].socketPath != path) ++index;
  if (index == windows_.size()) windows_.push_back({path, -1});
  Window& window = windows_[index];
  dropConnection(window);
  window.fd = ConnectWindowSocket(path);
  return window.fd >= 0 ? index + 1 : 0;
}

std::uint32_t UnixIpcSystem::registerWindowMessage(std::string_view name) {
  return messageTable().intern(name, false);
}

Atom UnixIpcSystem::addGlobalAtom(std::string_view name) {
  return static_cast<Atom>(atomTable().intern(name, true));
}

void UnixIpcSystem::deleteGlobalAtom(Atom atom) {
  // Atom 0 is never released, and it has the empty name below.
  if (atom != 0) atomTable().release(atom);
}

std::string UnixIpcSystem::globalAtomName(Atom atom) {
  return atom == 0 ? std::string() : atomTable().nameOf(atom);
}

MappingHandle UnixIpcSystem::createFileMapping(std::string_view name, std::size_t size) {
  const std::string shmName = SharedMemoryName(name);
  if (shmName.empty() || size == 0) return 0;
  const int fd = createExclusively(shmName);
  if (fd < 0) return 0;
  // shm_open's mode passes through the umask, so the mode is set again here; any failure unlinks
  // the object so no half-made one remains.
  if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    shm_unlink(shmName.c_str());
    return 0;
  }
  mappings_.push_back({shmName, fd, size});
  // The new size is the 1-based handle of the entry just added.
  return mappings_.size();
}

std::uint8_t* UnixIpcSystem::mapView(MappingHandle handle) {
  const Mapping* mapping = mappingOf(handle);
  if (mapping == nullptr) return nullptr;
  // Each call maps the whole object afresh, so one mapping can have several views; each is
  // recorded for unmapView and the destructor.
  void* address = mmap(nullptr, mapping->size, PROT_READ | PROT_WRITE, MAP_SHARED, mapping->fd, 0);
  if (address == MAP_FAILED) return nullptr;
  auto* view = static_cast<std::uint8_t*>(address);
  views_.push_back({view, mapping->size});
  return view;
}

void UnixIpcSystem::unmapView(std::uint8_t* view) {
  // Only a view's exact start address matches; any other pointer is ignored.
  for (auto it = views_.begin(); it != views_.end(); ++it) {
    if (it->address == view) {
      munmap(it->address, it->size);
      views_.erase(it);
      return;
    }
  }
}

void UnixIpcSystem::closeMapping(MappingHandle handle) {
  Mapping* mapping = mappingOf(handle);
  if (mapping == nullptr) return;
  // A view still mapped stays usable until unmapView, as on the system we mirror.
  close(mapping->fd);
  shm_unlink(mapping->shmName.c_str());
  // fd -1 makes mappingOf reject the handle from now on, so closing it a second time does nothing.
  mapping->fd = -1;
}

SendOutcome UnixIpcSystem::sendMessageTimeout(WindowHandle handle, std::uint32_t message,
                                              std::uint64_t wParam, std::int64_t lParam,
                                              std::uint32_t timeoutMs) {
  Window* window = windowOf(handle);
  if (window == nullptr) return failed(ENOENT);
  // A connection dropped by an earlier failure is made again lazily here.
  if (window->fd < 0) {
    window->fd = ConnectWindowSocket(window->socketPath);
    if (window->fd < 0) return failed(errno);
  }
  // The sequence is raised before use, so the first request carries 1; the reply must echo it.
  const RequestFrame request{message, ++sequence_, wParam, lParam};
  // The deadline covers the whole exchange; the send itself never waits, since the socket is
  // non-blocking.
  const std::int64_t deadline = nowMs() + timeoutMs;

  ssize_t sent;
  do {
    sent = send(window->fd, &request, sizeof request, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent != static_cast<ssize_t>(sizeof request)) {
    // A short send leaves a torn frame behind: the connection cannot be used again.
    const int error = sent < 0 ? errno : EPROTO;
    dropConnection(*window);
    return failed(error);
  }

  ReplyFrame reply{};
  std::size_t got = 0;
  while (got < sizeof reply) {
    // What is left is computed on each round, so partial reads cannot stretch the timeout: with
    // 100 ms and 60 spent, poll waits 40; at 0 or less it only checks.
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
      // The connection is dropped so a late reply is not left in the stream.
      dropConnection(*window);
      return failed(0);  // timed out: the system reports no error code
    }
    const ssize_t read = recv(window->fd, reinterpret_cast<char*>(&reply) + got, sizeof reply - got,
                              MSG_DONTWAIT);
    // The socket can report readable yet have no data; the loop goes back to poll.
    if (read < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (read <= 0) {
      // A read of 0 bytes means the peer closed, reported as ECONNRESET.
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

}  // namespace veltrim::platform
