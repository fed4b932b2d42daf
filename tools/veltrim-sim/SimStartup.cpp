/*
 * Sets the module memory's start values before serving and picks the window classes each mode
 * shows. PrepareMemory writes both handshake words, using defaults where options give none, then
 * the X-Plane flag in XpUipc mode, then the scenario. After the scenario it writes again only the
 * handshake words the options give, so an explicit option overrides a scenario value while a
 * default does not. The journal is opened last, after every start value is stored.
 */
#include "SimStartup.h"

#include "Scenario.h"
#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::sim {
namespace {

// Little-endian: 0x11223344 is stored as the bytes 44 33 22 11 at offset, offset+1, offset+2 and
// offset+3.
void storeWord(OffsetMemory& memory, std::uint32_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  memory.store(offset, bytes, sizeof bytes);
}

// The handshake offsets; what the command line gives wins over the scenario.
void storeHandshake(OffsetMemory& memory, const SimOptions& options, bool onlyGiven) {
  // With onlyGiven false each word is written, the default standing in for an absent option; with
  // onlyGiven true only the words the options hold are written.
  if (!onlyGiven || options.moduleVersion) {
    storeWord(memory, simlink::kModuleVersionOffset, options.moduleVersion.value_or(kDefaultModuleVersion));
  }
  if (!onlyGiven || options.simWord) {
    storeWord(memory, simlink::kSimulatorWordOffset, options.simWord.value_or(kSimWordBase | kDefaultSimNumber));
  }
}

}  // namespace

bool PrepareMemory(OffsetMemory& memory, const SimOptions& options, std::string& error) {
  storeHandshake(memory, options, false);
  if (options.mode == SimMode::XpUipc) {
    const std::uint8_t one = 1;
    memory.store(kXPlaneFlagOffset, &one, 1);
  }
  // An empty scenario path skips loading; a failed load returns false with the error LoadScenario
  // set, and the journal is never opened.
  if (!options.scenario.empty() && !LoadScenario(options.scenario, memory, error)) return false;
  storeHandshake(memory, options, true);
  std::string reason;
  if (!options.journalPath.empty() && !memory.openJournal(options.journalPath, reason)) {
    error = "cannot open the journal " + options.journalPath + ": " + reason;
    return false;
  }
  return true;
}

std::vector<const char*> WindowClasses(SimMode mode) {
  switch (mode) {
    case SimMode::Fsuipc:
      return {simlink::kModuleWindowClass, simlink::kFlightSimulatorWindowClass};
    case SimMode::WideClient:
      return {simlink::kFlightSimulatorWindowClass};
    case SimMode::XpUipc:
      return {simlink::kModuleWindowClass, simlink::kXPlaneWindowClass};
  }
  // Reached only for a mode value outside the enumerators.
  return {};
}

}  // namespace veltrim::sim
