#pragma once
// What both module programs (veltrim-sim and veltrim-sim-win) do around serving:
// the memory's start values, the windows of each mode and the "ctl" client.
// Standard headers only.
#include <string>
#include <vector>

#include "OffsetMemory.h"
#include "SimOptions.h"

namespace veltrim::sim {

inline constexpr std::uint32_t kModuleVersionOffset = 0x3304;
inline constexpr std::uint32_t kSimWordOffset = 0x3308;
inline constexpr std::uint32_t kXPlaneFlagOffset = 0x6FFF;

// The default control socket when options name none.
void FillDefaults(SimOptions& options);

// The handshake values, the X-Plane flag, the scenario (an explicit handshake
// option wins over it) and the journal. False with error when the scenario or the
// journal fails.
bool PrepareMemory(OffsetMemory& memory, const SimOptions& options, std::string& error);

// The window classes the module shows in its mode.
std::vector<const char*> WindowClasses(SimMode mode);

// "ctl COMMAND...": sends the command, prints the answer; the exit code.
int RunControlClient(const SimOptions& options, const char* programName);

}  // namespace veltrim::sim
