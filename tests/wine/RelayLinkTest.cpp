// The program's own link, in the test process, through veltrim-relay to the
// module stand-in's Windows build under Wine, in a 64-bit prefix and through the
// 32-bit builds in a 32-bit-only one: the largest read, the writes reaching the
// module byte for byte as they reach veltrim-sim, and a send that gets through
// only at its last repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/WineSession.h"

namespace veltrim {
namespace {

using simlink::ModuleLink;
using test::JournalEntry;
using test::SimStandIn;
using test::SimStandInOptions;

// The link joined to the module behind the relay, in a 64-bit Wine prefix.
class RelayLink : public ::testing::Test {
 protected:
  void SetUp() override { join(test::WineArch::Win64); }

  void join(test::WineArch arch) {
    const std::string missing = test::WineSession::Unavailable(arch);
    if (!missing.empty()) GTEST_SKIP() << missing;
    sim.emplace(SimStandInOptions().withRelay().withWineArch(arch));
    ASSERT_TRUE(link.ConnectSimulator()) << sim->relay()->output();
  }

  test::TestPlatform platform;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  std::optional<SimStandIn> sim;
  ModuleLink link{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
};

// The same in either kind of prefix: 64-bit, and 32-bit only with the 32-bit builds.
class RelayLinkIn : public RelayLink, public ::testing::WithParamInterface<test::WineArch> {
 protected:
  void SetUp() override { join(GetParam()); }
};

TEST_P(RelayLinkIn, TheLargestReadIsServedAndOneByteMoreIsTheLinksOwnRefusal) {
  EXPECT_TRUE(sim->relay()->waitForOutput("module found: window UIPCMAIN, version 4.974b\n"))
      << sim->relay()->outputs();
  sim->set(0x0000, 1, 7);
  sim->set(0x7EEB, 1, 9);  // the read's last byte
  std::vector<std::uint8_t> bytes(32492);
  simlink::LinkResult result = link.IpcQueueRead(0, 32492, bytes.data());
  ASSERT_TRUE(result.ok());
  result = link.IpcExchange();
  ASSERT_TRUE(result.ok()) << result.code;
  EXPECT_EQ(bytes.front(), 7);
  EXPECT_EQ(bytes.back(), 9);

  std::vector<std::uint8_t> tooMany(32493);
  result = link.IpcQueueRead(0, 32493, tooMany.data());
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_SIZE);
}

// The same typed writes and batch against veltrim-sim and through the relay.
std::vector<JournalEntry> writesOf(ModuleLink& link, SimStandIn& sim) {
  sim.clearJournal();
  static_cast<void>(link.WriteOffsetByte(0x033C, 1, 1));
  static_cast<void>(link.WriteOffsetInteger(0x0BC8, 2, -2));
  static_cast<void>(link.WriteOffsetLong(0x0BC4, 4, 0x12345678));
  static_cast<void>(link.WriteOffsetDouble(0x0560, 8, 1.5));
  static_cast<void>(link.QueueOffsetWrite(0x0BC0, 2, 0x1234));
  static_cast<void>(link.QueueOffsetWrite(0x0BE8, 4, 16383));
  static_cast<void>(link.BatchProcess());
  return sim.journal();
}

TEST_P(RelayLinkIn, WritesReachTheModuleByteForByteAsTheyReachTheUnixStandIn) {
  const std::vector<JournalEntry> expected = {
      {0x033C, 1, {0x01}},
      {0x0BC8, 2, {0xFE, 0xFF}},
      {0x0BC4, 4, {0x78, 0x56, 0x34, 0x12}},
      {0x0560, 8, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {0x0BC0, 2, {0x34, 0x12}},
      {0x0BE8, 4, {0xFF, 0x3F, 0, 0}},
  };
  EXPECT_EQ(writesOf(link, *sim), expected);
  link.CloseSimulator();

  SimStandIn unix(SimStandInOptions().withRelay(false));
  ModuleLink direct{platform.real().ipc, platform.real().clock, boxes, test::StatusThenEnd(status, end)};
  ASSERT_TRUE(direct.ConnectSimulator());
  EXPECT_EQ(writesOf(direct, unix), expected);
  EXPECT_TRUE(boxes.boxes.empty());
}

// The repeats are the link's own, whatever answers it: in the 64-bit prefix only,
// as ten refused sends take some 20 s through the relay.
TEST_F(RelayLink, ASendThatSucceedsOnlyAtItsLastRepeatCompletesTheExchange) {
  sim->fault("refuse 10");
  EXPECT_TRUE(link.WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_EQ(sim->get(0x033C, 1), 1u);
  EXPECT_EQ(end.ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, RelayLinkIn, ::testing::Values(test::WineArch::Win64, test::WineArch::Win32),
                         [](const auto& testInfo) {
                           return std::string(testInfo.param == test::WineArch::Win32 ? "Win32" : "Win64");
                         });

}  // namespace
}  // namespace veltrim
