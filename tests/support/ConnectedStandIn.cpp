#include "support/ConnectedStandIn.h"

#include <stdexcept>

#include "support/LinkFailures.h"

namespace veltrim::test {

ConnectedStandIn::ConnectedStandIn(SimStandInOptions options)
    : sim(std::move(options)), objects(status, StatusThenEnd(status), trackingWindow) {
  if (!objects.link.ConnectSimulator()) throw std::runtime_error("the link cannot connect to the stand-in");
  clear();
}

ConnectedStandIn::~ConnectedStandIn() = default;

void ConnectedStandIn::clear() {
  sim.clearJournal();
  counter_.sends = 0;
}

}  // namespace veltrim::test
