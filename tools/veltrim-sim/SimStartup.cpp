#include "SimStartup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ControlClient.h"
#include "Scenario.h"
#include "platform/RuntimeFolder.h"

namespace veltrim::sim {
namespace {

void storeWord(OffsetMemory& memory, std::uint32_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  memory.store(offset, bytes, sizeof bytes);
}

// The handshake offsets; what the command line gives wins over the scenario.
void storeHandshake(OffsetMemory& memory, const SimOptions& options, bool onlyGiven) {
  if (!onlyGiven || options.moduleVersion) {
    storeWord(memory, kModuleVersionOffset, options.moduleVersion.value_or(kDefaultModuleVersion));
  }
  if (!onlyGiven || options.simWord) {
    storeWord(memory, kSimWordOffset, options.simWord.value_or(kSimWordBase | kDefaultSimNumber));
  }
}

}  // namespace

void FillDefaults(SimOptions& options) {
  if (options.controlPath.empty()) options.controlPath = platform::RuntimeFolder() + "/veltrim-sim.control";
}

bool PrepareMemory(OffsetMemory& memory, const SimOptions& options, std::string& error) {
  storeHandshake(memory, options, false);
  if (options.mode == SimMode::XpUipc) {
    const std::uint8_t one = 1;
    memory.store(kXPlaneFlagOffset, &one, 1);
  }
  if (!options.scenario.empty() && !LoadScenario(options.scenario, memory, error)) return false;
  storeHandshake(memory, options, true);
  if (!options.journalPath.empty() && !memory.openJournal(options.journalPath.c_str())) {
    error = "cannot open the journal " + options.journalPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<const char*> WindowClasses(SimMode mode) {
  switch (mode) {
    case SimMode::Fsuipc:
      return {"UIPCMAIN", "FS98MAIN"};
    case SimMode::WideClient:
      return {"FS98MAIN"};
    case SimMode::XpUipc:
      return {"UIPCMAIN", "X-System"};
  }
  return {};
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
