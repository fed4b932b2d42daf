// The relay's two halves under Wine: either may start first and each outlives the
// other's end, the Windows half that goes away takes the module with it, a second
// Windows half is refused, and a link keeps the module window its look found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/RelayProcess.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/WineSession.h"

namespace veltrim::test {
namespace {

using simlink::ModuleLink;

class RelayHalves : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WineSession::Available()) GTEST_SKIP() << "no Wine programs in this build, or no Xvfb";
  }
  // A link over an IPC layer of its own, as another program's: two links of one
  // layer would share one mapping name.
  std::unique_ptr<ModuleLink> newLink() {
    auto& layer = *layers.emplace_back(std::make_unique<test::TestPlatform>());
    return std::make_unique<ModuleLink>(layer.real().ipc, layer.real().clock, boxes, test::StatusThenEnd(status, end));
  }
  // The module's word at 0x0BC8 as link reads it.
  static std::vector<std::uint8_t> word(ModuleLink& link) {
    link.ReadOffsetBytes(0x0BC8, 2);
    return link.SharedReadBuffer;
  }

  std::vector<std::unique_ptr<TestPlatform>> layers;
  MessageRecorder boxes;
  StatusRecorder status;
  EndRecorder end;
};

// A module stand-in in the Wine session of the test.
std::unique_ptr<SimStandIn> moduleInTheSession() {
  return std::make_unique<SimStandIn>(
      SimStandInOptions().withRelay(false).withCommand(WineSession::Command("veltrim-sim-win", {})));
}

TEST_F(RelayHalves, EitherHalfStartsFirstAndTheWindowsHalfWaitsOutTheNativeHalfsEnd) {
  WineSession wine;
  const auto sim = moduleInTheSession();
  sim->set(0x0BC8, 2, 0x1234);
  RelayProcess relay(wine, RelayProcess::Start::WindowsOnly);
  EXPECT_TRUE(relay.waitForWindowsOutput("veltrim-relay-win: waiting for veltrim-relay")) << relay.outputs();
  relay.startNative();
  ASSERT_TRUE(relay.waitForJoin()) << relay.outputs();
  EXPECT_TRUE(relay.waitForOutput("joined; module found: window UIPCMAIN, version 4.974b\n")) << relay.outputs();
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  EXPECT_EQ(word(*link), (std::vector<std::uint8_t>{0, 0x34, 0x12}));

  kill(relay.pid(), SIGKILL);
  relay.native().stop();
  EXPECT_TRUE(relay.waitForWindowsOutput("veltrim-relay-win: veltrim-relay went away; waiting for it to start again"))
      << relay.outputs();
  EXPECT_TRUE(relay.windows().running());
  relay.startNative();  // over the channel file the killed one left
  ASSERT_TRUE(relay.waitForJoin()) << relay.outputs();
  auto again = newLink();
  ASSERT_TRUE(again->ConnectSimulator());
  EXPECT_EQ(word(*again), (std::vector<std::uint8_t>{0, 0x34, 0x12}));
}

TEST_F(RelayHalves, ASecondWindowsHalfIsRefusedAndChangesNothing) {
  SimStandIn sim(SimStandInOptions().withRelay());
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  const auto second = sim.wine()->run("veltrim-relay-win", {});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("another veltrim-relay-win.exe is joined to veltrim-relay already"), std::string::npos)
      << second.output;
  EXPECT_TRUE(link->WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_EQ(sim.get(0x033C, 1), 1u);
  EXPECT_EQ(sim.relay()->output().find("went away"), std::string::npos) << sim.relay()->outputs();
}

TEST_F(RelayHalves, TheWindowsHalfKilledDuringAnExchangeTakesTheModuleWithIt) {
  SimStandIn sim(SimStandInOptions().withRelay());
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  sim.fault("timeout");  // the exchange is under way while the module holds it
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(sim.relay()->windows().pid(), SIGKILL);
  });
  EXPECT_THROW(static_cast<void>(link->WriteOffsetByte(0x033C, 1, 1)), ProgramEnded);
  killer.join();
  EXPECT_EQ(status.last(1), "FSUIPC Process errorIPC sendmessage failed all retries");
  EXPECT_TRUE(
      sim.relay()->waitForOutput("veltrim-relay: veltrim-relay-win.exe went away; waiting for "
                                 "veltrim-relay-win.exe in the simulator's prefix\n"))
      << sim.relay()->outputs();
  auto next = newLink();
  EXPECT_FALSE(next->ConnectSimulator()) << "no module window is offered any more";
}

// The module's window made anew at once (the module started again): the link that
// found the old one fails as on Windows, and a new look finds the new one.
TEST_F(RelayHalves, ALinkKeepsTheWindowItsLookFoundAndFailsWhenItGoes) {
  SimStandIn sim(SimStandInOptions().withRelay());
  sim.set(0x0BC8, 2, 0x2222);
  auto early = newLink();
  ASSERT_TRUE(early->ConnectSimulator());
  EXPECT_EQ(word(*early), (std::vector<std::uint8_t>{0, 0x22, 0x22}));

  sim.fault("drop");
  sim.fault("none");
  EXPECT_THROW(static_cast<void>(word(*early)), ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process error IPC sendmessage failed all retries");
  auto renewed = newLink();
  ASSERT_TRUE(renewed->ConnectSimulator()) << sim.relay()->outputs();
  EXPECT_EQ(word(*renewed), (std::vector<std::uint8_t>{0, 0x22, 0x22}));
}

// A second module's "UIPCMAIN" window beside the first's: the link that found the
// first stays with it, reads and writes alike, and a link made once the look finds
// the second stays with that one. When the first module's windows go, only the
// link that found them fails.
TEST_F(RelayHalves, TwoModulesSideBySideEachLinkStaysWithTheWindowItsLookFound) {
  SimStandIn first(SimStandInOptions().withRelay());
  first.set(0x0BC8, 2, 0x1111);
  auto early = newLink();
  ASSERT_TRUE(early->ConnectSimulator());
  EXPECT_EQ(word(*early), (std::vector<std::uint8_t>{0, 0x11, 0x11}));

  SimStandIn second(SimStandInOptions().asSecondModule().withModuleVersion(0x49750000));
  second.set(0x0BC8, 2, 0x2222);
  // The relay names the module of each window its look finds: its version tells
  // the second from the first.
  ASSERT_TRUE(first.relay()->waitForOutput("veltrim-relay: module found: window UIPCMAIN, version 4.975\n"))
      << first.relay()->outputs();
  first.set(0x0BC8, 2, 0x1112);
  EXPECT_EQ(word(*early), (std::vector<std::uint8_t>{0, 0x12, 0x11}));
  auto late = newLink();
  ASSERT_TRUE(late->ConnectSimulator());
  EXPECT_EQ(word(*late), (std::vector<std::uint8_t>{0, 0x22, 0x22}));

  first.clearJournal();
  second.clearJournal();
  EXPECT_TRUE(early->WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_TRUE(late->WriteOffsetByte(0x033C, 1, 2).ok());
  EXPECT_EQ(word(*early), (std::vector<std::uint8_t>{0, 0x12, 0x11}));
  EXPECT_EQ(word(*late), (std::vector<std::uint8_t>{0, 0x22, 0x22}));
  EXPECT_EQ(first.journal(), (std::vector<JournalEntry>{{0x033C, 1, {0x01}}}));
  EXPECT_EQ(second.journal(), (std::vector<JournalEntry>{{0x033C, 1, {0x02}}}));

  first.fault("drop");  // the first module's windows go; the second's stay
  EXPECT_THROW(static_cast<void>(word(*early)), ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process error IPC sendmessage failed all retries");
  second.set(0x0BC8, 2, 0x2223);
  EXPECT_EQ(word(*late), (std::vector<std::uint8_t>{0, 0x23, 0x22}));
  EXPECT_EQ(second.get(0x033C, 1), 2u);
  EXPECT_EQ(first.get(0x033C, 1), 1u);
}

}  // namespace
}  // namespace veltrim::test
