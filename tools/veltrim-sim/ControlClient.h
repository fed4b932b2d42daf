#pragma once
// The client side of the stand-in's control socket: one command line out, one
// answer line back. Used by "veltrim-sim ctl" and by the test fixture. Where the
// path names the control file of the Windows build (ControlFile.h) in place of a
// socket, the command goes to the loopback port it names, after its secret.
#include <optional>
#include <string>
#include <string_view>

namespace veltrim::sim {

// Sends command (one line, without its line break) to the control socket at path
// (or the port of the control file at path) and returns the answer line ("ok ...", "error ..."), or nullopt with error
// set when the socket cannot be reached or gives no answer within timeoutMs.
std::optional<std::string> SendControlCommand(const std::string& path, std::string_view command, int timeoutMs,
                                              std::string& error);

}  // namespace veltrim::sim
