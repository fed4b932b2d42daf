#include "support/ConnectedStandIn.h"

#include <stdexcept>

#include "platform/Services.h"
#include "simlink/clsFSUIPC.h"

namespace veltrim::test {

ConnectedStandIn::ConnectedStandIn(SimStandInOptions options) : sim(std::move(options)) {
  simlink::ReleaseSimLink();
  if (!simlink::SimLink().ConnectSimulator()) throw std::runtime_error("SimLink cannot connect to the stand-in");
  clear();
}

ConnectedStandIn::~ConnectedStandIn() { simlink::ReleaseSimLink(); }

void ConnectedStandIn::clear() {
  sim.clearJournal();
  counter_.sends = 0;
}

}  // namespace veltrim::test
