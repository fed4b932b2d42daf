/*
 * Serves line commands on a listening socket inside the shared event loop. open registers accept
 * for the listener, and accept registers serve for each connection from the same user. serve feeds
 * the received bytes into that connection's ControlLines and answers each complete line with the
 * executor's result. drop unwatches, closes and forgets one connection. close drops them all, then
 * closes the listener and removes its socket file using the device and inode that open recorded.
 */
#include "ControlChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/IpcWire.h"

namespace veltrim::sim {

ControlChannel::~ControlChannel() { close(); }

bool ControlChannel::open(const std::string& path) {
  listener_ = platform::ListenOnSocketFile(path, &device_, &inode_);
  if (listener_ < 0) return false;
  path_ = path;
  loop_.watch(listener_, [this] { accept(); });
  return true;
}

void ControlChannel::close() {
  while (!connections_.empty()) drop(connections_.back().fd);
  if (listener_ >= 0) {
    loop_.unwatch(listener_);
    ::close(listener_);
    platform::RemoveSocketFile(path_, device_, inode_);
    listener_ = -1;
  }
}

void ControlChannel::accept() {
  // Accepts until acceptConnection reports no more, so every connection queued behind one
  // readiness event is taken.
  for (;;) {
    const int fd = loop_.acceptConnection(listener_);
    if (fd < 0) return;
    if (!platform::PeerIsThisUser(fd)) {
      // The commands change the memory and read files: only the user's own programs.
      ::close(fd);
      continue;
    }
    connections_.push_back({fd, {}});
    // The callback captures fd rather than a Connection pointer, because push_back may reallocate
    // the vector.
    loop_.watch(fd, [this, fd] { serve(fd); });
  }
}

void ControlChannel::serve(int fd) {
  Connection* connection = nullptr;
  for (Connection& candidate : connections_) {
    if (candidate.fd == fd) connection = &candidate;
  }
  if (connection == nullptr) return;
  char buffer[4096];
  // Reads without blocking until EAGAIN, so all buffered input is taken before any command runs; 0
  // bytes means the peer closed.
  for (;;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    if (got <= 0) {
      drop(fd);
      return;
    }
    connection->lines.add(buffer, static_cast<std::size_t>(got));
  }
  // Commands run in arrival order, and a trailing partial line waits in lines for the next call.
  while (const std::optional<std::string> command = connection->lines.next()) {
    const std::string answer = executor_(*command) + "\n";
    // Answers are short and the peer waits for them; a peer that does not read
    // is dropped rather than waited for.
    if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(answer.size())) {
      drop(fd);
      return;
    }
  }
  // Checked after the whole lines are removed, so only an unfinished line longer than kMaxLine
  // drops the peer.
  if (connection->lines.overflowing()) drop(fd);
}

void ControlChannel::drop(int fd) {
  loop_.unwatch(fd);
  ::close(fd);
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->fd == fd) {
      connections_.erase(it);
      return;
    }
  }
}

}  // namespace veltrim::sim
