#include "support/ConnectedStandIn.h"

#include <stdexcept>

#include "platform/FileChecks.h"
#include "support/LinkFailures.h"

namespace veltrim::test {
namespace {

platform::Platform recordingServices(TestPlatform& platform, platform::IpcSystem& ipc,
                                     platform::MessageBoxService& boxes, platform::ProgramEnd& end,
                                     const std::function<void(TestPlatform&)>& chooseServices) {
  platform.ipc = &ipc;
  platform.messageBoxes = &boxes;
  platform.programEnd = &end;
  // The test's chooser runs last, so whatever it puts in these three slots wins over the
  // recorders.
  if (chooseServices) chooseServices(platform);
  return platform.services();
}

}  // namespace

ConnectedStandIn::ConnectedStandIn(SimStandInOptions options, const std::function<void(TestPlatform&)>& chooseServices)
    : sim(std::move(options)),
      objects(recordingServices(platform, counter_, boxes, end, chooseServices), status,
              StatusThenEnd(status, end, &boxes), trackingWindow, logSwitch) {
  objects.start.DecimalSeparator = platform::GetDecimalSeparator();  // as the start-up reads it
  if (!objects.link.ConnectSimulator()) throw std::runtime_error("the link cannot connect to the stand-in");
  clear();
}

ConnectedStandIn::~ConnectedStandIn() = default;

void ConnectedStandIn::clear() {
  sim.clearJournal();
  counter_.sends = 0;
}

}  // namespace veltrim::test
