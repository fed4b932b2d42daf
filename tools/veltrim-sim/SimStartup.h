#pragma once
// What both module programs (veltrim-sim and veltrim-sim-win) do before serving:
// the memory's start values and the windows of each mode. Standard headers only.
#include <string>
#include <vector>

#include "OffsetMemory.h"
#include "SimOptions.h"

namespace veltrim::sim {

inline constexpr std::uint32_t kXPlaneFlagOffset = 0x6FFF;

// The handshake values, the X-Plane flag, the scenario (an explicit handshake
// option wins over it) and the journal. False with error when the scenario or the
// journal fails.
bool PrepareMemory(OffsetMemory& memory, const SimOptions& options, std::string& error);

// The window classes the module shows in its mode.
std::vector<const char*> WindowClasses(SimMode mode);

}  // namespace veltrim::sim
