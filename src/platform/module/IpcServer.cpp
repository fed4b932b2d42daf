#include "platform/module/IpcServer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/IpcWire.h"
#include "platform/NameTable.h"

namespace veltrim::platform {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool someoneListens(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const bool listening = result == 0 || errno == EAGAIN;
  close(fd);
  return listening;
}

bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

}  // namespace

IpcServer::IpcServer() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
  }
}

IpcServer::~IpcServer() {
  closeWindows();
  for (const Mapped& mapped : mapped_) munmap(mapped.data, mapped.size);
  if (atomTableFd_ >= 0) close(atomTableFd_);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

int ListenOnSocketFile(const std::string& path, dev_t* device, ino_t* inode) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      errno = EEXIST;
      return -1;
    }
    if (someoneListens(path)) {
      errno = EADDRINUSE;
      return -1;
    }
    unlink(path.c_str());  // left behind by a program that did not end cleanly
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // The socket file gets the mode the umask leaves: make it 0600 from the start.
  const mode_t oldMask = umask(0177);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(oldMask);
  struct stat created {};
  if (bound != 0 || listen(fd, 64) != 0 || stat(path.c_str(), &created) != 0) {
    const int error = errno;
    close(fd);
    if (bound == 0) unlink(path.c_str());
    errno = error;
    return -1;
  }
  *device = created.st_dev;
  *inode = created.st_ino;
  return fd;
}

void RemoveSocketFile(const std::string& path, dev_t device, ino_t inode) {
  struct stat current {};
  // Only our own file: another program may have taken the name since.
  if (lstat(path.c_str(), &current) == 0 && current.st_dev == device && current.st_ino == inode) {
    unlink(path.c_str());
  }
}

bool IpcServer::createWindow(std::string_view className) {
  const std::string path = WindowSocketPath(className);
  if (path.empty()) {
    errno = EINVAL;
    return false;
  }
  dev_t device = 0;
  ino_t inode = 0;
  const int fd = ListenOnSocketFile(path, &device, &inode);
  if (fd < 0) return false;
  windows_.push_back({path, fd, device, inode});
  return true;
}

void IpcServer::closeWindows() {
  while (!clients_.empty()) closeClient(clients_.size() - 1);
  for (const Window& window : windows_) {
    close(window.fd);
    RemoveSocketFile(window.path, window.device, window.inode);
  }
  windows_.clear();
}

void IpcServer::watch(int fd, std::function<void()> onReadable) {
  unwatch(fd);
  watches_.push_back({fd, std::move(onReadable)});
}

void IpcServer::unwatch(int fd) {
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    if (it->fd == fd) {
      watches_.erase(it);
      return;
    }
  }
}

bool IpcServer::run() {
  while (stop_ == 0) {
    if (!runOnce(-1)) return false;
  }
  return true;
}

void IpcServer::requestStop() {
  stop_ = 1;
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
  }
}

bool IpcServer::runOnce(int timeoutMs) {
  pollSet_.clear();
  pollSet_.push_back({wakeRead_, POLLIN, 0});
  for (const Window& window : windows_) pollSet_.push_back({window.fd, POLLIN, 0});
  const std::size_t firstClient = pollSet_.size();
  for (const Client& client : clients_) pollSet_.push_back({client.fd, POLLIN, 0});
  const std::size_t firstWatch = pollSet_.size();
  for (const Watch& watched : watches_) pollSet_.push_back({watched.fd, POLLIN, 0});

  const int ready = poll(pollSet_.data(), pollSet_.size(), timeoutMs);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;

  if (pollSet_[0].revents != 0) {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  // Callbacks may close clients and watches: find each one by its descriptor again.
  for (std::size_t i = firstClient; i < firstWatch; ++i) {
    if (pollSet_[i].revents == 0) continue;
    for (std::size_t c = 0; c < clients_.size(); ++c) {
      if (clients_[c].fd == pollSet_[i].fd) {
        if (!serveClient(clients_[c])) closeClient(c);
        break;
      }
    }
  }
  for (std::size_t i = 1; i < firstClient; ++i) {
    if (pollSet_[i].revents != 0 && i - 1 < windows_.size()) acceptClient(i - 1);
  }
  for (std::size_t i = firstWatch; i < pollSet_.size(); ++i) {
    if (pollSet_[i].revents == 0) continue;
    for (const Watch& watched : watches_) {
      if (watched.fd == pollSet_[i].fd) {
        auto callback = watched.onReadable;  // the callback may unwatch itself
        callback();
        break;
      }
    }
  }
  return true;
}

void IpcServer::acceptClient(std::size_t window) {
  for (;;) {
    const int fd = accept4(windows_[window].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (refusing_ || !peerIsThisUser(fd)) {
      close(fd);
      continue;
    }
    clients_.push_back({fd, window, {}, 0});
  }
}

bool IpcServer::serveClient(Client& client) {
  for (;;) {
    const ssize_t got = recv(client.fd, client.pending + client.got, sizeof client.pending - client.got,
                             MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    client.got += static_cast<std::size_t>(got);
    if (client.got < sizeof client.pending) continue;
    client.got = 0;

    RequestFrame frame{};
    std::memcpy(&frame, client.pending, sizeof frame);
    const Answer answer = handler_ ? handler_({frame.message, frame.wParam, frame.lParam, client.window})
                                   : Answer{};
    if (answer.disposition == Disposition::Drop) return false;
    if (answer.disposition == Disposition::Ignore) continue;
    const ReplyFrame reply{frame.sequence, answer.value};
    if (send(client.fd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof reply) return false;
  }
}

void IpcServer::closeClient(std::size_t index) {
  close(clients_[index].fd);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

void IpcServer::dropClients() {
  while (!clients_.empty()) closeClient(clients_.size() - 1);
}

IpcServer::ClientMemory IpcServer::memoryForAtom(Atom atom) {
  if (atom == 0) return {};
  if (atomTableFd_ < 0) atomTableFd_ = open(AtomTablePath().c_str(), O_RDONLY | O_CLOEXEC);
  const std::uint64_t generation = atomTableFd_ >= 0 ? NameTable::readGeneration(atomTableFd_) : 0;
  if (generation != atomGeneration_) {
    bindings_.clear();  // atoms may have gone or been given to other names
    atomGeneration_ = generation;
  }
  for (const AtomBinding& binding : bindings_) {
    if (binding.atom == atom) return {mapped_[binding.mapped].data, mapped_[binding.mapped].size};
  }
  const std::string name = NameTable(AtomTablePath(), kFirstSharedNumber, kLastSharedNumber).nameOf(atom);
  if (name.empty()) return {};
  const std::size_t index = mapByName(name);
  if (index == kNone) return {};
  bindings_.push_back({atom, index});
  return {mapped_[index].data, mapped_[index].size};
}

std::size_t IpcServer::mapByName(const std::string& name) {
  const std::string shmName = SharedMemoryName(name);
  if (shmName.empty()) return kNone;
  const int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return kNone;
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_uid != getuid() || info.st_size <= 0) {
    close(fd);
    return kNone;
  }
  std::size_t index = 0;
  while (index < mapped_.size() && mapped_[index].name != name) ++index;
  if (index < mapped_.size() && mapped_[index].device == info.st_dev && mapped_[index].inode == info.st_ino) {
    close(fd);
    return index;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (address == MAP_FAILED) return kNone;
  const Mapped fresh{name, info.st_dev, info.st_ino, static_cast<std::uint8_t*>(address), size};
  if (index < mapped_.size()) {
    // The client made a new object under the old name: its old one is gone.
    munmap(mapped_[index].data, mapped_[index].size);
    mapped_[index] = fresh;
  } else {
    mapped_.push_back(fresh);
  }
  return index;
}

}  // namespace veltrim::platform
