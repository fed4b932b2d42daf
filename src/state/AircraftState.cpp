#include "state/AircraftState.h"

namespace veltrim::state {

AircraftState& Aircraft() {
  static AircraftState state;
  return state;
}

}  // namespace veltrim::state
