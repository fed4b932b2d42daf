/*
 * Fills the default control socket path and runs the "ctl" client side of the program.
 */
#include "UnixStartup.h"

#include <cstdio>

#include "ControlClient.h"
#include "platform/RuntimeFolder.h"

namespace veltrim::sim {

void FillDefaults(SimOptions& options) {
  if (options.controlPath.empty()) options.controlPath = platform::RuntimeFolder() + "/veltrim-sim.control";
}

int RunControlClient(const SimOptions& options, const char* programName) {
  std::string command;
  // Joins the words with single spaces: {"refuse", "3"} becomes "refuse 3".
  for (const std::string& word : options.controlCommand) command += (command.empty() ? "" : " ") + word;
  std::string error;
  const auto answer = SendControlCommand(options.controlPath, command, 5000, error);
  if (!answer) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  std::printf("%s\n", answer->c_str());
  // Exit code 0 when the answer begins with "ok", 1 for any other answer, and 2 (above) when no
  // answer came.
  return answer->rfind("ok", 0) == 0 ? 0 : 1;
}

}  // namespace veltrim::sim
