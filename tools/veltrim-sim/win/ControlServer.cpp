// rand_s, the C runtime's cryptographic random numbers, is declared only when asked for.
#define _CRT_RAND_S
#include "ControlServer.h"

#include <cstdio>
#include <cstdlib>

#include "SimFiles.h"
#include "WineHost.h"

namespace veltrim::sim {
namespace {

constexpr int kSecretWords = 4;  // of 32 bits: 128 bits, 32 hexadecimal digits

// Each word becomes 8 uppercase hexadecimal digits, so the secret is 32 characters; a rand_s
// failure returns false.
bool makeSecret(std::string& secret) {
  secret.clear();
  for (int i = 0; i < kSecretWords; ++i) {
    unsigned int word = 0;
    if (rand_s(&word) != 0) return false;
    char text[9];
    std::snprintf(text, sizeof text, "%08X", word);
    secret += text;
  }
  return true;
}

std::string socketError(const char* what) { return std::string(what) + ": " + SystemErrorText(WSAGetLastError()); }

}  // namespace

bool ControlServer::open(const std::string& path, std::string& error) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    error = "cannot start Winsock";
    return false;
  }
  // Set as soon as WSAStartup succeeds, so close() balances it with WSACleanup even when a later
  // step fails.
  started_ = true;
  if (!makeSecret(endpoint_.secret)) {
    error = "no random numbers for the control secret";
    return false;
  }
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // sin_port stays 0, so bind lets the system choose a free port, which getsockname then reads
  // back into address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback only
  int length = sizeof address;
  if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = socketError("cannot listen on the loopback");
    return false;
  }
  event_ = WSACreateEvent();
  // WSAEventSelect also puts the listener in non-blocking mode, which lets accept() stop at the
  // first failed accept.
  if (event_ == WSA_INVALID_EVENT || WSAEventSelect(listener_, event_, FD_ACCEPT) != 0) {
    event_ = nullptr;
    error = socketError("cannot watch the control port");
    return false;
  }
  // The port is known only after getsockname; the control file written next carries it with the
  // secret.
  endpoint_.port = ntohs(address.sin_port);
  if (!ReplaceFile(path, FormatControlFile(endpoint_))) {
    error = "cannot write the control file " + path;
    return false;
  }
  path_ = path;
  return true;
}

// Every step resets what it released, so a second call, as the destructor makes after an explicit
// close, releases nothing twice.
void ControlServer::close() {
  for (const Connection& connection : connections_) closesocket(connection.socket);
  connections_.clear();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  listener_ = INVALID_SOCKET;
  if (event_ != nullptr) WSACloseEvent(event_);
  event_ = nullptr;
  if (!path_.empty()) RemoveFile(path_);
  path_.clear();
  if (started_) WSACleanup();
  started_ = false;
}

void ControlServer::poll() {
  if (listener_ == INVALID_SOCKET) return;
  // Reset first: whatever comes while the sockets are read signals it again.
  WSAResetEvent(event_);
  accept();
  // i advances only for a kept connection; after an erase the next connection has moved into slot
  // i.
  for (std::size_t i = 0; i < connections_.size();) {
    if (serve(connections_[i])) {
      ++i;
    } else {
      closesocket(connections_[i].socket);
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void ControlServer::accept() {
  for (;;) {
    const SOCKET connection = ::accept(listener_, nullptr, nullptr);
    if (connection == INVALID_SOCKET) return;
    // Accepted sockets share the listener's event, so one handle wakes the loop for new
    // connections, data and closes alike; the call also makes the socket non-blocking.
    if (WSAEventSelect(connection, event_, FD_READ | FD_CLOSE) != 0) {
      closesocket(connection);
      continue;
    }
    connections_.push_back({connection, false, {}});
  }
}

bool ControlServer::serve(Connection& connection) {
  char buffer[4096];
  for (;;) {
    const int got = recv(connection.socket, buffer, sizeof buffer, 0);
    // 0 bytes: the peer has closed its side.
    if (got == 0) return false;
    if (got == SOCKET_ERROR) {
      // WSAEWOULDBLOCK: everything waiting has been read, so the complete lines are served next.
      if (WSAGetLastError() == WSAEWOULDBLOCK) break;
      return false;
    }
    connection.lines.add(buffer, static_cast<std::size_t>(got));
  }
  // Lines are served in arrival order, so a secret and commands sent in one write are all handled
  // in this pass.
  while (const std::optional<std::string> line = connection.lines.next()) {
    if (!connection.admitted) {
      // Only a client that could read the control file gets further.
      if (*line != endpoint_.secret) return false;
      connection.admitted = true;
      continue;
    }
    // Each answer goes out as one line, ended by a newline.
    const std::string answer = executor_(*line) + "\n";
    // Answers are short and the peer waits for them; a peer that does not read
    // is dropped rather than waited for.
    if (send(connection.socket, answer.data(), static_cast<int>(answer.size()), 0) != static_cast<int>(answer.size())) {
      return false;
    }
  }
  // A connection whose line buffer reports overflowing is closed after its complete lines were
  // served.
  return !connection.lines.overflowing();
}

}  // namespace veltrim::sim
