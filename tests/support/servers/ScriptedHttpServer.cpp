/*
 * Serves scripted HTTP replies from one background thread on a loopback listener. The constructor
 * binds a kernel-chosen port, makes a stop pipe and starts serve, which polls the listener and the
 * pipe and handles one connection at a time through answer. answer takes the next reply by arrival
 * order, keeps the request head under a mutex because heads() reads it from the test's thread, and
 * closes the connection or keeps it in serve's local list. The destructor writes one byte to the
 * pipe, which ends the poll loop, then joins the thread and closes the descriptors.
 */
#include "support/servers/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace veltrim::test {
namespace {

// Each wait for more request bytes is bounded, so a client that never finishes its head holds the
// server for at most this long per poll.
constexpr int kReadBoundMs = 2000;

// sin_port stays zero, so bind picks a free port, which getsockname reads back into port. On any
// failure the socket is closed and the call throws.
int loopbackListener(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if (fd < 0 || bind(fd, raw, length) != 0 || listen(fd, 8) != 0 || getsockname(fd, raw, &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("the test's HTTP server cannot listen on loopback");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Reads up to the blank line that ends the request head (a GET has no body).
std::string readRequestHead(int connection) {
  std::string head;
  char buffer[1024];
  // A head split over several recv calls is joined here. The loop also ends on a time-out, end of
  // stream or error, so the result may be partial or empty.
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd waiting{connection, POLLIN, 0};
    if (poll(&waiting, 1, kReadBoundMs) <= 0) break;
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(std::vector<Reply> replies) : replies_(std::move(replies)) {
  listener_ = loopbackListener(port_);
  // The listener is closed here because a throwing constructor runs no destructor.
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
    close(listener_);
    throw std::runtime_error("the test's HTTP server has no stop pipe");
  }
  // The thread starts last, so serve sees every field already set.
  thread_ = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  const char stop = 1;
  // The result is ignored: the byte only makes the pipe's read end readable.
  [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stop, 1);
  thread_.join();
  // These are closed only after the join, so serve never polls a closed descriptor.
  for (const int fd : {listener_, stopPipe_[0], stopPipe_[1]}) close(fd);
}

std::string ScriptedHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedHttpServer::heads() const {
  const std::lock_guard<std::mutex> lock(headsLock_);
  return heads_;
}

void ScriptedHttpServer::serve() {
  std::vector<int> held;
  for (;;) {
    pollfd waiting[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // The timeout is infinite. A poll error or any event on the stop pipe ends the loop, even when
    // a connection is waiting on the listener.
    if (poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) break;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) answer(connection, held);
  }
  // Stalled connections close only here, so their clients see an open, silent connection until the
  // server is destroyed.
  for (const int fd : held) close(fd);
}

void ScriptedHttpServer::answer(int connection, std::vector<int>& held) {
  // Every accepted connection is counted, answered or not: with 3 replies and 5 connections,
  // connections() is 5 and heads() holds 3.
  const std::size_t index = connections_++;
  if (index >= replies_.size()) {
    close(connection);
    return;
  }
  std::string head = readRequestHead(connection);
  {
    const std::lock_guard<std::mutex> lock(headsLock_);
    heads_.push_back(std::move(head));
  }
  const Reply& reply = replies_[index];
  // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE. A short send is not
  // retried.
  [[maybe_unused]] const ssize_t sent = send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
  if (reply.stallAfter) {
    held.push_back(connection);
  } else {
    close(connection);
  }
}

}  // namespace veltrim::test
