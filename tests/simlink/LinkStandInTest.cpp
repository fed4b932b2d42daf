// The link against the simulator module stand-in, over the real IPC layer.
#include <gtest/gtest.h>

#include <vector>

#include "simlink/ModuleLink.h"
#include "support/LinkFailures.h"
#include "support/ServiceDoubles.h"
#include "support/SimStandIn.h"
#include "support/TestPlatform.h"

namespace veltrim {
namespace {

using simlink::ModuleLink;
using test::SimStandInOptions;

struct Meeting {
  const char* name;
  SimStandInOptions options;
  bool accepted;
  std::string fsVersion;     // when accepted
  std::string ipcVersion;    // when accepted
  std::int32_t refusal = 0;  // when refused
};

class LinkMeetsStandIn : public ::testing::TestWithParam<Meeting> {
 protected:
  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
};

TEST_P(LinkMeetsStandIn, AcceptsOrRefusesTheModule) {
  const Meeting& m = GetParam();
  test::SimStandIn sim(m.options);
  ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_EQ(link.ConnectSimulator(), m.accepted);
  if (m.accepted) {
    EXPECT_EQ(link.FSVersion(), m.fsVersion);
    EXPECT_EQ(link.IPCVersion(), m.ipcVersion);
    EXPECT_TRUE(boxes.boxes.empty());
    // The client's version word went out in the handshake.
    const auto journal = sim.journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), (test::JournalEntry{0x330A, 2, {0, 0}}));
  } else {
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "FSUIPC Connection failed: " +
                                       simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(m.refusal)]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LinkMeetsStandIn,
    ::testing::Values(
        Meeting{"Fsx", SimStandInOptions().withSim(8), true, "FSX", "4.974b"},
        Meeting{"Prepar3Dv5", SimStandInOptions().withSim(13).withModuleVersion(0x49740000), true, "Prepar3D-v5",
                "4.974"},
        Meeting{"NetworkClient", SimStandInOptions().withMode("wideclient").withSim(7), true, "FS2K4", "4.974b"},
        Meeting{"XPlane", SimStandInOptions().withMode("xpuipc"), true, "X-Plane", "4.974b"},
        Meeting{"OldModule", SimStandInOptions().withModuleVersion(0x19980004), false, "", "", simlink::IPC_VERSION},
        Meeting{"WrongSimulatorWord", SimStandInOptions().withSimWord(0xFADF0008), false, "", "", simlink::IPC_VERSION},
        Meeting{"OldModuleThroughNetworkClient",
                SimStandInOptions().withMode("wideclient").withModuleVersion(0x19980004), false, "", "",
                simlink::IPC_RUNNING}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class LinkOnStandIn : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link.ConnectSimulator()); }

  // One exchange carrying a one-byte read of the ready byte; its result code.
  std::int32_t exchangeOneRead() {
    std::uint8_t value = 0;
    simlink::LinkResult result = link.IpcQueueRead(0x3364, 1, &value);
    result = link.IpcExchange();
    EXPECT_EQ(result.ok(), result.code == simlink::IPC_OK);
    return result.code;
  }

  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  test::SimStandIn sim;
  ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
};

TEST_F(LinkOnStandIn, XPlaneStatusTextsNameXpuipcWhileTheResultTextsNameFsuipc) {
  test::SimStandIn xplane(SimStandInOptions().withMode("xpuipc"));
  ModuleLink xlink{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(xlink.ConnectSimulator());
  EXPECT_EQ(xlink.ModuleName(), "XPUIPC");
  for (const std::size_t code : {2u, 7u, 14u}) {
    EXPECT_NE(xlink.LinkErrorTexts[code].find("FSUIPC"), std::string::npos) << code;
    EXPECT_EQ(xlink.LinkErrorTexts[code].find("XPUIPC"), std::string::npos) << code;
  }
  xplane.fault("drop");
  EXPECT_THROW(static_cast<void>(xlink.WriteOffsetByte(0x033C, 1, 1)), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "XPUIPC Process error" + xlink.LinkErrorTexts[simlink::IPC_SENDMSG]);
}

TEST_F(LinkOnStandIn, ReadsAndWritesReachTheModuleMemory) {
  sim.set(0x0AEC, 1, 2);
  link.ReadOffsetBytes(0x0AEC, 1);
  EXPECT_EQ(link.SharedReadBuffer, (std::vector<std::uint8_t>{0, 2}));

  sim.clearJournal();
  ASSERT_TRUE(link.WriteOffsetDouble(0x0560, 8, 1.5).ok());
  EXPECT_EQ(sim.getReal(0x0560, 8), 1.5);
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC0, 2, 0x1234).ok());
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC4, 4, -1).ok());
  ASSERT_TRUE(link.BatchProcess().ok());
  EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{
                               {0x0560, 8, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
                               {0x0BC0, 2, {0x34, 0x12}},
                               {0x0BC4, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
                           }));
}

TEST_F(LinkOnStandIn, LargestReadThatFitsTheBlockIsServed) {
  sim.set(0x0000, 1, 7);
  std::vector<std::uint8_t> bytes(32492);
  simlink::LinkResult result = link.IpcQueueRead(0, 32492, bytes.data());
  ASSERT_TRUE(result.ok());
  result = link.IpcExchange();
  EXPECT_TRUE(result.ok()) << result.code;
  EXPECT_EQ(bytes[0], 7);
}

TEST_F(LinkOnStandIn, ASendThatSucceedsOnlyAtItsLastRepetitionCompletesTheExchange) {
  sim.fault("refuse 10");
  EXPECT_TRUE(link.WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_EQ(sim.get(0x033C, 1), 1u);
}

TEST_F(LinkOnStandIn, ADroppedPeerFailsTheExchangeWithSendFailure) {
  // A window of the Windows build can refuse a send only by not answering it in
  // time; its windows going away is what fails a send there.
  sim.fault(sim.relay() != nullptr ? "drop" : "refuse 11");
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_SENDMSG);
  sim.fault("none");
  if (sim.relay() != nullptr) {
    // The windows come back under new handles: the link's own window stays gone,
    // as on Windows, and a new link finds the new one.
    EXPECT_EQ(exchangeOneRead(), simlink::IPC_SENDMSG);
    link.CloseSimulator();
    ASSERT_TRUE(link.ConnectSimulator());
  }
  // The link stays usable once the module answers again.
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_OK);
}

// Eleven sends of 2 s each: this test takes about 23 s.
TEST_F(LinkOnStandIn, AModuleThatStopsAnsweringTimesOutAllRetries) {
  sim.fault("timeout");
  EXPECT_EQ(exchangeOneRead(), simlink::IPC_TIMEOUT);
}

TEST_F(LinkOnStandIn, ReconnectingToTheSameModuleWorks) {
  link.CloseSimulator();
  ASSERT_TRUE(link.ConnectSimulator());
  ASSERT_TRUE(link.ConnectSimulator());
  EXPECT_EQ(link.FSVersion(), "FSX");
}

}  // namespace
}  // namespace veltrim
