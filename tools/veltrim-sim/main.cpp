// veltrim-sim: a stand-in for the simulator's inter-process module, so that
// Veltrim and its tests can run without a simulator. See README.md.
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "ControlChannel.h"
#include "ControlClient.h"
#include "OffsetMemory.h"
#include "Scenario.h"
#include "SimModule.h"
#include "SimOptions.h"
#include "platform/RuntimeFolder.h"
#include "platform/UnixIpcSystem.h"
#include "platform/module/IpcServer.h"

namespace {

using namespace veltrim;

constexpr std::uint32_t kModuleVersionOffset = 0x3304;
constexpr std::uint32_t kSimWordOffset = 0x3308;
constexpr std::uint32_t kXPlaneFlagOffset = 0x6FFF;

platform::IpcServer* signalledServer = nullptr;

void onStopSignal(int) {
  if (signalledServer != nullptr) signalledServer->requestStop();
}

void storeWord(sim::OffsetMemory& memory, std::uint32_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  memory.store(offset, bytes, sizeof bytes);
}

// The handshake offsets; what the command line gives wins over the scenario.
void storeHandshake(sim::OffsetMemory& memory, const sim::SimOptions& options, bool onlyGiven) {
  if (!onlyGiven || options.moduleVersion) {
    storeWord(memory, kModuleVersionOffset, options.moduleVersion.value_or(sim::kDefaultModuleVersion));
  }
  if (!onlyGiven || options.simWord) {
    storeWord(memory, kSimWordOffset, options.simWord.value_or(sim::kSimWordBase | sim::kDefaultSimNumber));
  }
}

std::vector<const char*> windowClasses(sim::SimMode mode) {
  switch (mode) {
    case sim::SimMode::Fsuipc:
      return {"UIPCMAIN", "FS98MAIN"};
    case sim::SimMode::WideClient:
      return {"FS98MAIN"};
    case sim::SimMode::XpUipc:
      return {"UIPCMAIN", "X-System"};
  }
  return {};
}

bool writeReadyFile(const std::string& path) {
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = std::to_string(getpid()) + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written && rename(temporary.c_str(), path.c_str()) == 0;
}

int runControlClient(const sim::SimOptions& options) {
  std::string command;
  for (const std::string& word : options.controlCommand) command += (command.empty() ? "" : " ") + word;
  std::string error;
  const auto answer = sim::SendControlCommand(options.controlPath, command, 5000, error);
  if (!answer) {
    std::fprintf(stderr, "veltrim-sim: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", answer->c_str());
  return answer->rfind("ok", 0) == 0 ? 0 : 1;
}

int serve(const sim::SimOptions& options) {
  sim::OffsetMemory memory;
  storeHandshake(memory, options, false);
  if (options.mode == sim::SimMode::XpUipc) {
    const std::uint8_t one = 1;
    memory.store(kXPlaneFlagOffset, &one, 1);
  }
  std::string error;
  if (!options.scenario.empty() && !sim::LoadScenario(options.scenario, memory, error)) {
    std::fprintf(stderr, "veltrim-sim: %s\n", error.c_str());
    return 2;
  }
  storeHandshake(memory, options, true);
  if (!options.journalPath.empty() && !memory.openJournal(options.journalPath.c_str())) {
    std::fprintf(stderr, "veltrim-sim: cannot open the journal %s: %s\n", options.journalPath.c_str(),
                 std::strerror(errno));
    return 2;
  }

  platform::UnixIpcSystem system;
  const std::uint32_t ipcMessage = system.registerWindowMessage("FSASMLIB:IPC");
  if (ipcMessage == 0) {
    std::fprintf(stderr, "veltrim-sim: cannot register the IPC message\n");
    return 2;
  }
  platform::IpcServer server;
  sim::SimModule module(server, memory, ipcMessage);
  server.setHandler([&module](const platform::IpcServer::Request& request) { return module.onRequest(request); });
  for (const char* windowClass : windowClasses(options.mode)) {
    if (!server.createWindow(windowClass)) {
      std::fprintf(stderr, "veltrim-sim: cannot create the window %s: %s\n", windowClass, std::strerror(errno));
      return 2;
    }
  }
  sim::ControlChannel control(server, [&module](std::string_view command) { return module.execute(command); });
  if (!control.open(options.controlPath)) {
    std::fprintf(stderr, "veltrim-sim: cannot listen on %s: %s\n", options.controlPath.c_str(), std::strerror(errno));
    return 2;
  }

  signalledServer = &server;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  if (options.parentPid) {
    // A test that crashes never stops its stand-in: its end stops it instead.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != static_cast<pid_t>(*options.parentPid)) return 0;
  }

  if (!options.readyFile.empty() && !writeReadyFile(options.readyFile)) {
    std::fprintf(stderr, "veltrim-sim: cannot write %s\n", options.readyFile.c_str());
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const bool served = server.run();
  signalledServer = nullptr;
  control.close();
  server.closeWindows();
  if (!options.readyFile.empty()) unlink(options.readyFile.c_str());
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "veltrim-sim: %s\n%s", error.c_str(), sim::kSimUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s", sim::kSimUsage);
    return 0;
  }
  try {
    if (options.controlPath.empty()) options.controlPath = platform::RuntimeFolder() + "/veltrim-sim.control";
    return options.controlCommand.empty() ? serve(options) : runControlClient(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "veltrim-sim: %s\n", failure.what());
    return 2;
  }
}
