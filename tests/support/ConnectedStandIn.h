#pragma once
// The program's own objects (app::ProgramObjects: the link, the writers and the
// rest) with the link connected to a fresh simulator module stand-in, and the
// handshake's writes dropped from the journal, for tests of the code that writes
// to the simulator:
//
//   test::ConnectedStandIn sim;
//   sim.objects.controlsWriter.ApplyBrakes(8000);
//   EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{{0x0BC4, 2, {0x40, 0x1F}}, ...}));
//   EXPECT_EQ(sim.exchanges(), 2);
//
// Message boxes, status texts and the program's end are recorded instead of shown
// or acted on; a fatal link failure sets status panel 1 and ends the program, as
// the application does. The start values' decimal separator is the user's, as the
// start-up reads it (a test sets objects.start.DecimalSeparator for another).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/ProgramObjects.h"
#include "support/ForwardingIpcSystem.h"
#include "support/ServiceDoubles.h"
#include "support/SimStandIn.h"
#include "support/TestPlatform.h"
#include "support/TrackingWindowDouble.h"

namespace veltrim::test {

// Counts the sends to the module; every call goes on to the layer in place.
class SendCounter final : public ForwardingIpcSystem {
 public:
  using ForwardingIpcSystem::ForwardingIpcSystem;
  int sends = 0;

  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t lParam, std::uint32_t timeoutMs) override {
    ++sends;
    return ForwardingIpcSystem::sendMessageTimeout(window, message, wParam, lParam, timeoutMs);
  }
};

class ConnectedStandIn {
 public:
  // chooseServices may put further doubles of the test's in (they must outlive
  // the stand-in's objects).
  explicit ConnectedStandIn(SimStandInOptions options = {},
                            const std::function<void(TestPlatform&)>& chooseServices = {});
  ~ConnectedStandIn();
  ConnectedStandIn(const ConnectedStandIn&) = delete;
  ConnectedStandIn& operator=(const ConnectedStandIn&) = delete;

  // The writes since the connection (or the last clear), in the order they came.
  std::vector<JournalEntry> journal() const { return sim.journal(); }
  // Exchanges with the module since the connection (or the last clear).
  int exchanges() const { return counter_.sends; }
  // Forgets the journal and the exchange count.
  void clear();

  SimStandIn sim;
  TestPlatform platform;
  EndRecorder end;
  MessageRecorder boxes;
  StatusRecorder status;
  TrackingWindowDouble trackingWindow;
  base::LogSwitch logSwitch;

 private:
  SendCounter counter_{platform.real().ipc};

 public:
  app::ProgramObjects objects;
};

}  // namespace veltrim::test
