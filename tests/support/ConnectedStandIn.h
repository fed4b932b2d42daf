#pragma once
// The program's own link (SimLink) connected to a fresh simulator module stand-in,
// with the handshake's writes dropped from the journal, for tests of the code that
// writes to the simulator:
//
//   test::ConnectedStandIn sim;
//   simlink::ControlsWriter().ApplyBrakes(8000);
//   EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{{0x0BC4, 2, {0x40, 0x1F}}, ...}));
//   EXPECT_EQ(sim.exchanges(), 2);
//
// Message boxes, status texts and the program's end are recorded instead of shown
// or acted on. The destructor releases SimLink, so the next use starts unconnected.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/IpcSystem.h"
#include "support/ServiceDoubles.h"
#include "support/SimStandIn.h"

namespace veltrim::test {

// Passes every call to the IPC layer that was in place and counts the sends.
class SendCounter final : public platform::IpcSystem {
 public:
  SendCounter();
  ~SendCounter() override;
  SendCounter(const SendCounter&) = delete;
  SendCounter& operator=(const SendCounter&) = delete;

  int sends = 0;

  platform::WindowHandle findWindow(std::string_view className) override;
  std::uint32_t registerWindowMessage(std::string_view name) override;
  platform::Atom addGlobalAtom(std::string_view name) override;
  void deleteGlobalAtom(platform::Atom atom) override;
  std::string globalAtomName(platform::Atom atom) override;
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override;
  std::uint8_t* mapView(platform::MappingHandle mapping) override;
  void unmapView(std::uint8_t* view) override;
  void closeMapping(platform::MappingHandle mapping) override;
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message,
                                           std::uint64_t wParam, std::int64_t lParam,
                                           std::uint32_t timeoutMs) override;

 private:
  platform::IpcSystem& next_;
};

class ConnectedStandIn {
 public:
  explicit ConnectedStandIn(SimStandInOptions options = {});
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
  EndRecorder end;
  MessageRecorder boxes;
  StatusRecorder status;

 private:
  SendCounter counter_;
};

}  // namespace veltrim::test
