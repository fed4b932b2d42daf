#pragma once
// The control port of veltrim-sim-win: the control socket's commands over a
// loopback TCP connection (a Windows program has no Unix socket), found through
// the control file (ControlFile.h) that it writes where the socket would be. A
// connection's first line must be the file's secret, else it is closed; then each
// command line gets its answer line. Served from the module's one thread without
// waiting: the event is signalled whenever a connection or a command waits.
#include <windows.h>
#include <winsock2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ControlFile.h"
#include "ControlLines.h"

namespace veltrim::sim {

class ControlServer {
 public:
  using Executor = std::function<std::string(std::string_view command)>;

  explicit ControlServer(Executor executor) : executor_(std::move(executor)) {}
  ~ControlServer() { close(); }
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Listens on a loopback port of the system's choice and writes the control file
  // at path. False with error.
  bool open(const std::string& path, std::string& error);
  // Closes every connection and the port, and removes the control file.
  void close();

  // Signalled while something waits to be served.
  HANDLE event() const { return event_; }
  // Serves what waits: new connections, their secrets and commands.
  void poll();

 private:
  struct Connection {
    SOCKET socket;
    bool admitted = false;  // its first line was the secret
    ControlLines lines;
  };

  void accept();
  // False when the connection is to be closed.
  bool serve(Connection& connection);

  Executor executor_;
  std::string path_;
  ControlEndpoint endpoint_;
  bool started_ = false;  // Winsock
  SOCKET listener_ = INVALID_SOCKET;
  HANDLE event_ = nullptr;
  std::vector<Connection> connections_;
};

}  // namespace veltrim::sim
