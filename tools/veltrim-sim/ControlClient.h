#pragma once
// The client side of the stand-in's control socket: one command line out, one
// answer line back. Used by "veltrim-sim ctl" and by the test fixture.
#include <optional>
#include <string>
#include <string_view>

namespace veltrim::sim {

// Sends command (one line, without its line break) to the control socket at path
// and returns the answer line ("ok ...", "error ..."), or nullopt with error set when
// the socket cannot be reached or gives no answer within timeoutMs.
std::optional<std::string> SendControlCommand(const std::string& path, std::string_view command, int timeoutMs,
                                              std::string& error);

}  // namespace veltrim::sim
