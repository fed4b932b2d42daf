/*
 * Chooses each engine's start-sound pan from the engine count; element 0 stays 0.
 */
#include "state/StartValues.h"

namespace veltrim::state {

std::array<std::int16_t, 5> EnginePanFor(std::int16_t engineCount) {
  if (engineCount < 2) return {0, 50, 0, 0, 0};
  if (engineCount == 2) return {0, 20, 80, 0, 0};
  return {0, 20, 30, 70, 80};
}

}  // namespace veltrim::state
