#include "state/AircraftState.h"

namespace veltrim::state {}  // namespace veltrim::state
