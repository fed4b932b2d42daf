/*
 * Serves the receiving side of window IPC: each window is a listening Unix socket named by its
 * class, each accepted connection from the same user becomes a Client, and runOnce polls the wake
 * pipe, listeners, clients and watched descriptors together. A client sends fixed-size request
 * frames, optionally with one sealed memory descriptor that is mapped and kept under its atom's
 * name. The handler's answer decides whether a reply frame goes back, nothing is sent, or the
 * client is dropped; memoryForAtom gives callers that memory by client id and atom.
 */
#include "platform/module/IpcServer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/IpcWire.h"
#include "platform/NameTable.h"

namespace veltrim::platform {
namespace {

// A completed connect, or EAGAIN from a full queue, means a live listener; any other failure, such
// as a refused connection, means the file is stale. The caller has already checked the path
// length.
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

// The link's mapping is 0x8000 bytes; anything far larger is no link's.
constexpr std::size_t kMaxClientMemory = 1 << 20;

// Equal length and equal letters ignoring case.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The size of a memory file that nobody can shrink any more, or 0 for any other
// descriptor (a plain file, a pipe, memory still open to truncation).
std::size_t sealedMemorySize(int fd) {
  const int seals = fcntl(fd, F_GET_SEALS);
  struct stat info {};
  if (seals < 0 || (seals & kMappingSeals) != kMappingSeals || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return 0;
  }
  if (info.st_size <= 0 || static_cast<std::uint64_t>(info.st_size) > kMaxClientMemory) return 0;
  return static_cast<std::size_t>(info.st_size);
}

void closeAll(const int* fds, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) close(fds[i]);
}

}  // namespace

IpcServer::IpcServer() {
  int ends[2];
  // Both ends are non-blocking, so requestStop never stalls on a full pipe and draining stops once
  // it is empty.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
  }
  // A spare descriptor that acceptConnection gives up when the process has run out of descriptors.
  reserveFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

IpcServer::~IpcServer() {
  // Windows first: that closes every client and unmaps its memory before the other descriptors go.
  closeWindows();
  if (reserveFd_ >= 0) close(reserveFd_);
  if (atomTableFd_ >= 0) close(atomTableFd_);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

// Refuses a name held by something other than a socket (EEXIST) or by a socket someone listens on
// (EADDRINUSE), and removes a stale socket file. lstat makes a symbolic link count as not a
// socket. The file's device and inode are returned for RemoveSocketFile.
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
  // The umask is restored right after bind whether or not bind succeeded.
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(oldMask);
  struct stat created {};
  if (bound != 0 || listen(fd, 64) != 0 || stat(path.c_str(), &created) != 0) {
    const int error = errno;
    close(fd);
    // Only a file this call created is unlinked.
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

// A closed slot of the same class is reused, so its index, which clients record as their window,
// keeps pointing at that class.
bool IpcServer::createWindow(std::string_view className) {
  const std::string path = WindowSocketPath(className);
  if (path.empty()) {
    errno = EINVAL;
    return false;
  }
  const auto slot = std::find_if(windows_.begin(), windows_.end(), [&path](const Window& w) { return w.path == path; });
  if (slot != windows_.end() && slot->fd >= 0) {
    errno = EADDRINUSE;  // this server's own window of that class
    return false;
  }
  dev_t device = 0;
  ino_t inode = 0;
  const int fd = ListenOnSocketFile(path, &device, &inode);
  if (fd < 0) return false;
  if (slot != windows_.end()) {
    *slot = {path, fd, device, inode};
  } else {
    windows_.push_back({path, fd, device, inode});
  }
  return true;
}

void IpcServer::closeWindowAt(std::size_t window) {
  // Backwards, so erasing a client does not shift the ones not yet visited; the window's slot
  // stays, with fd -1.
  for (std::size_t c = clients_.size(); c-- > 0;) {
    if (clients_[c].window == window) closeClient(c);
  }
  Window& closing = windows_[window];
  if (closing.fd < 0) return;
  close(closing.fd);
  closing.fd = -1;
  RemoveSocketFile(closing.path, closing.device, closing.inode);
}

void IpcServer::closeWindow(std::string_view className) {
  const std::string path = WindowSocketPath(className);
  for (std::size_t w = 0; w < windows_.size(); ++w) {
    if (windows_[w].path == path) closeWindowAt(w);
  }
}

bool IpcServer::hasWindow(std::string_view className) const {
  const std::string path = WindowSocketPath(className);
  return std::any_of(windows_.begin(), windows_.end(),
                     [&path](const Window& w) { return w.fd >= 0 && w.path == path; });
}

void IpcServer::closeWindows() {
  for (std::size_t w = 0; w < windows_.size(); ++w) closeWindowAt(w);
  while (!clients_.empty()) closeClient(clients_.size() - 1);
  windows_.clear();
}

void IpcServer::watch(int fd, std::function<void()> onReadable) {
  // One watch per descriptor: a new callback replaces the old one.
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
    // Ends with false only when poll fails for a reason other than an interruption.
    if (!runOnce(-1)) return false;
  }
  return true;
}

void IpcServer::requestStop() {
  // The byte wakes a poll that is blocked; a failed write is ignored, since it only fails when the
  // pipe is full and so already readable.
  stop_ = 1;
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
  }
}

bool IpcServer::runOnce(int timeoutMs) {
  // Entry 0 is the wake pipe, then open windows, clients and watches; polledWindows_ maps each
  // window entry back to its index in windows_.
  pollSet_.clear();
  pollSet_.push_back({wakeRead_, POLLIN, 0});
  polledWindows_.clear();
  for (std::size_t w = 0; w < windows_.size(); ++w) {
    if (windows_[w].fd < 0) continue;
    pollSet_.push_back({windows_[w].fd, POLLIN, 0});
    polledWindows_.push_back(w);
  }
  const std::size_t firstClient = pollSet_.size();
  for (const Client& client : clients_) pollSet_.push_back({client.fd, POLLIN, 0});
  const std::size_t firstWatch = pollSet_.size();
  for (const Watch& watched : watches_) pollSet_.push_back({watched.fd, POLLIN, 0});

  const int ready = poll(pollSet_.data(), pollSet_.size(), timeoutMs);
  if (ready < 0) return errno == EINTR;
  // Timing out is not a failure.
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
        // Clients are served before new ones are accepted, so a client accepted this round waits
        // for the next poll.
        if (!serveClient(clients_[c])) closeClient(c);
        break;
      }
    }
  }
  for (std::size_t i = 1; i < firstClient; ++i) {
    // A callback may have closed the window since the poll.
    const std::size_t window = polledWindows_[i - 1];
    if (pollSet_[i].revents != 0 && window < windows_.size() && windows_[window].fd == pollSet_[i].fd) {
      // Accepting after serving leaves clients_ indexes stable during the client loop.
      acceptClient(window);
    }
  }
  for (std::size_t i = firstWatch; i < pollSet_.size(); ++i) {
    if (pollSet_[i].revents == 0) continue;
    for (const Watch& watched : watches_) {
      if (watched.fd == pollSet_[i].fd) {
        // A copy keeps the callback alive if it removes its own watch while running.
        auto callback = watched.onReadable;  // the callback may unwatch itself
        callback();
        break;
      }
    }
  }
  return true;
}

int IpcServer::acceptConnection(int listener) {
  for (;;) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) return fd;
    // Interrupted or aborted connections are retried at once.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if ((errno != EMFILE && errno != ENFILE) || reserveFd_ < 0) return -1;
    // The waiting peer would keep the listener readable, and the loop spinning:
    // the reserve descriptor makes room to take it and let it go.
    close(reserveFd_);
    const int shed = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (shed >= 0) close(shed);
    reserveFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (shed < 0) return -1;
  }
}

void IpcServer::acceptClient(std::size_t window) {
  // Accepts until the listener has no more waiting peers; while refusing, or for another user's
  // peer, each connection is closed at once.
  for (;;) {
    const int fd = acceptConnection(windows_[window].fd);
    if (fd < 0) return;
    if (refusing_ || !PeerIsThisUser(fd)) {
      close(fd);
      continue;
    }
    // Ids only rise, so an id names one client even after index changes.
    clients_.push_back({fd, window, nextClientId_++, {}, 0, -1, {}});
  }
}

bool IpcServer::receive(Client& client, bool& wouldBlock) {
  wouldBlock = false;
  // Reads only into the part of the frame buffer still missing, so a frame can arrive in several
  // pieces.
  iovec data{client.pending + client.got, sizeof client.pending - client.got};
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(client.fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (got < 0) {
    wouldBlock = errno == EAGAIN || errno == EINTR;
    // Interrupted or no data yet is success with wouldBlock; any other error drops the client.
    return wouldBlock;
  }
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    int fds[4];
    // The count comes from the control message length, capped at the four descriptors the buffer
    // can hold.
    const std::size_t count = std::min<std::size_t>((header->cmsg_len - CMSG_LEN(0)) / sizeof(int), 4);
    std::memcpy(fds, CMSG_DATA(header), count * sizeof(int));
    // One memory file with one frame; anything more is not the link's.
    const bool one = count == 1 && client.handedFd < 0 && (message.msg_flags & MSG_CTRUNC) == 0;
    if (one) {
      client.handedFd = fds[0];
    } else {
      closeAll(fds, count);
    }
  }
  // End of stream is checked after the descriptors, so those that came with it are still handled.
  if (got == 0) return false;
  client.got += static_cast<std::size_t>(got);
  return true;
}

bool IpcServer::serveClient(Client& client) {
  // One request at most: the next round of the loop comes back for the rest.
  while (client.got < sizeof client.pending) {
    bool wouldBlock = false;
    // A read error or end of stream drops the client; no data yet keeps it for the next round.
    if (!receive(client, wouldBlock)) return false;
    if (wouldBlock) return true;
  }
  // Reset before the frame is handled, so the next bytes start a new frame.
  client.got = 0;

  RequestFrame frame{};
  std::memcpy(&frame, client.pending, sizeof frame);
  if (client.handedFd >= 0) {
    const int fd = client.handedFd;
    client.handedFd = -1;
    // The atom is the low 16 bits of wParam: 0x1234ABCD gives 0xABCD. Memory is adopted before the
    // handler runs, so the handler can already find it by atom.
    adoptMemory(client, static_cast<Atom>(frame.wParam & 0xFFFF), fd);
  }
  const Answer answer =
      handler_ ? handler_({frame.message, frame.wParam, frame.lParam, client.window, client.id}) : Answer{};
  if (answer.disposition == Disposition::Drop) return false;
  if (answer.disposition == Disposition::Ignore) return true;
  const ReplyFrame reply{frame.sequence, answer.value};
  // The reply never waits; a failed or short send drops the client.
  return send(client.fd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT) == sizeof reply;
}

void IpcServer::adoptMemory(Client& client, Atom atom, int fd) {
  const std::size_t size = sealedMemorySize(fd);
  const std::string name = atomName(atom);
  // No mapping is made for memory that fails the seal and size checks, or for an atom with no
  // name.
  void* address =
      size == 0 || name.empty() ? MAP_FAILED : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  // The descriptor is closed in every case; a mapping made from it stays valid.
  close(fd);
  if (address == MAP_FAILED) return;
  // Memory files live on one file system: the inode alone tells them apart.
  const Memory fresh{name, static_cast<std::uint8_t*>(address), size,
                     known ? static_cast<std::uint64_t>(info.st_ino) : 0};
  for (Memory& memory : client.memories) {
    if (sameName(memory.name, name)) {
      // The client made new memory under the old name: its old one is gone.
      munmap(memory.data, memory.size);
      memory = fresh;
      return;
    }
  }
  client.memories.push_back(fresh);
}

void IpcServer::closeClient(std::size_t index) {
  Client& client = clients_[index];
  close(client.fd);
  if (client.handedFd >= 0) close(client.handedFd);
  for (const Memory& memory : client.memories) munmap(memory.data, memory.size);
  // Erasing shifts every later client down by one index.
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

void IpcServer::dropClients() {
  while (!clients_.empty()) closeClient(clients_.size() - 1);
}

std::string IpcServer::atomName(Atom atom) {
  if (atom == 0) return {};
  // The table file is opened on first need and kept; if it cannot be opened, the generation reads
  // as 0.
  if (atomTableFd_ < 0) atomTableFd_ = open(AtomTablePath().c_str(), O_RDONLY | O_CLOEXEC);
  const std::uint64_t generation = atomTableFd_ >= 0 ? NameTable::readGeneration(atomTableFd_) : 0;
  // A change of generation empties the cache before any lookup.
  if (generation != atomGeneration_) {
    atomNames_.clear();  // atoms may have gone or been given to other names
    atomGeneration_ = generation;
  }
  for (const AtomName& known : atomNames_) {
    if (known.atom == atom) return known.name;
  }
  std::string name = NameTable(AtomTablePath(), kFirstSharedNumber, kLastSharedNumber).nameOf(atom);
  if (!name.empty()) atomNames_.push_back({atom, name});  // an unknown one may be added any moment
  return name;
}

IpcServer::ClientMemory IpcServer::memoryForAtom(std::uint64_t client, Atom atom) {
  const std::string name = atomName(atom);
  // An empty result when the atom has no name, the client id is not found, or that client has no
  // memory under the name; the pointer lasts until the client is closed or sends new memory under
  // the same name.
  if (name.empty()) return {};
  for (const Client& candidate : clients_) {
    if (candidate.id != client) continue;
    for (const Memory& memory : candidate.memories) {
      if (sameName(memory.name, name)) return {memory.data, memory.size, memory.identity};
    }
  }
  return {};
}

}  // namespace veltrim::platform
