#pragma once
// The regional decimal separator for one test: put into the start values of the
// program's objects, where the start-up puts the user's and the tracking cycle
// and the control functions read it.
#include <string>
#include <utility>

#include "support/fixtures/ConnectedStandIn.h"

namespace veltrim::test {

inline void UseRegionalSeparator(ConnectedStandIn& sim, std::string separator) {
  sim.objects.start.DecimalSeparator = std::move(separator);
}

}  // namespace veltrim::test
