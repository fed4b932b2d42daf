#pragma once
// The control file of the stand-in's Windows build: a Windows program has no Unix
// socket, so it listens for control connections on a loopback TCP port and names
// the port, with a secret of its own, in this file where the control socket would
// be. A client reads the file, connects and sends the secret as its first line;
// commands and answers follow as on the control socket. The secret keeps the port
// to those who may read the file (it lies in the user's own folder).
//
//   tcp 127.0.0.1 PORT SECRET
//
// Standard headers only: both builds include it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrim::sim {

struct ControlEndpoint {
  std::uint16_t port = 0;
  std::string secret;  // hexadecimal digits
};

// The file's one line, with its line end.
std::string FormatControlFile(const ControlEndpoint& endpoint);
// nullopt for anything but such a line (a port from 1 to 65535, a secret of 32 to
// 128 hexadecimal digits).
std::optional<ControlEndpoint> ParseControlFile(std::string_view text);

}  // namespace veltrim::sim
