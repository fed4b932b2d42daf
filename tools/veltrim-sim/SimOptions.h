#pragma once
// The stand-in's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrim::sim {

enum class SimMode { Fsuipc, WideClient, XpUipc };

struct SimOptions {
  SimMode mode = SimMode::Fsuipc;
  std::optional<std::uint32_t> moduleVersion;  // default 0x49740002
  std::optional<std::uint32_t> simWord;        // default 0xFADE0000 | 8
  std::string scenario;
  std::string controlPath;  // default "<runtime>/veltrim-sim.control"
  std::string journalPath;
  std::string readyFile;
  std::optional<long> parentPid;  // end with this parent process
  // "--windows beside": its windows open where windows of their classes are there
  // already, as a second module's (the Windows build only).
  bool windowsBeside = false;
  bool help = false;
  std::vector<std::string> controlCommand;  // "ctl WORD...": the client mode
};

inline constexpr std::uint32_t kDefaultModuleVersion = 0x49740002;
inline constexpr std::uint32_t kSimWordBase = 0xFADE0000;
inline constexpr std::uint32_t kDefaultSimNumber = 8;

// False with error for an unknown option or a bad value.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);

extern const char* const kSimUsage;

}  // namespace veltrim::sim
