/*
 * Builds the texts of the module protocol: the mapping name from a process id, the result texts
 * with the module's name filled in, and the module's version text.
 */
#include "simlink/protocol/IpcProtocol.h"

#include <cstdio>

namespace veltrim::simlink {

std::string MappingName(std::uint32_t processId) {
  char name[24];  // the protocol's field: the longest name and its NUL fill it
  // Process id 0x1A2B gives FSASMLIB:IPC:1A2B:1; snprintf cuts anything past 23 characters.
  std::snprintf(name, sizeof name, "%s:%X:1", kIpcMessageName, static_cast<unsigned>(processId));
  return name;
}

std::array<std::string, 16> MakeLinkErrorTexts(const std::string& moduleName) {
  return {
      "Okay",
      "Attempt to Open when already Open",
      "Cannot link to " + moduleName + "; Possible cause: FSUIPC not installed, inaccessible, or wrong version",
      "Failed to Register common message with Windows",
      "Failed to create Atom for mapping filename",
      "Failed to create a file mapping object",
      "Failed to open a view to the file map",
      "Incorrect version of " + moduleName + ", or not " + moduleName,
      "Sim is not version requested",
      "Call cannot execute, link not Open",
      "Call cannot execute: no requests accumulated",
      "IPC timed out all retries",
      "IPC sendmessage failed all retries",
      "IPC request contains bad data",
      "Maybe running on WideClient, but FS not running on Server, or wrong " + moduleName,
      "Read or Write request cannot be added, memory for Process is full",
  };
}

std::int32_t Shift(std::int32_t value, std::int32_t bits) {
  const std::int64_t factor = std::int64_t{1} << bits;
  // -3 with bits 1 gives -1, not the -2 of an arithmetic shift.
  return static_cast<std::int32_t>(value / factor);  // truncates toward zero
}

std::string ModuleVersionText(std::int32_t version) {
  std::string text;
  for (const int bits : {28, 24, 20, 16}) {
    // 48 is '0', so nibbles 0 to 9 give digits; A to F give the characters after '9'.
    text += static_cast<char>(48 + (Shift(version, bits) & 15));
    if (bits == 28) text += '.';
  }
  // The letter comes from the low byte alone: 2 gives 'b'.
  if ((version & 0xFFFF) != 0) text += static_cast<char>(96 + (version & 0xFF));
  return text;
}

}  // namespace veltrim::simlink
