#include "UnixStartup.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "ControlClient.h"
#include "platform/RuntimeFolder.h"

namespace veltrim::sim {

void FillDefaults(SimOptions& options) {
  if (options.controlPath.empty()) options.controlPath = platform::RuntimeFolder() + "/veltrim-sim.control";
}

bool CatchStopSignals(void (*onStop)(int), const SimOptions& options) {
  struct sigaction action {};
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  if (!options.parentPid) return true;
  // A test that crashes never stops its stand-in: its end stops it instead.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  return getppid() == static_cast<pid_t>(*options.parentPid);
}

int RunControlClient(const SimOptions& options, const char* programName) {
  std::string command;
  for (const std::string& word : options.controlCommand) command += (command.empty() ? "" : " ") + word;
  std::string error;
  const auto answer = SendControlCommand(options.controlPath, command, 5000, error);
  if (!answer) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  std::printf("%s\n", answer->c_str());
  return answer->rfind("ok", 0) == 0 ? 0 : 1;
}

}  // namespace veltrim::sim
