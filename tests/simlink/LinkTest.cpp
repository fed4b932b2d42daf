/*
 * Exercises the simulator link over a fake module. It covers the connect handshake and how the
 * version and simulator words become texts, refused handshakes and the boxes they raise, the room
 * rules of the request block, and the queue of reads and writes that each exchange empties. It
 * also covers send repetition, and which failures end the program and which only report. Each
 * fixture presets the module to accept the handshake and adds a manual clock and recorders for
 * boxes, status texts and ends. A test changes the module's words, windows, scripted sends or
 * reply before connecting, then checks the link's outputs and what the recorders and the module
 * saw.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "simlink/FakeModule.h"
#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"

namespace veltrim {
namespace {

using simlink::ModuleLink;

// Version long answered at 0x3304 in the default handshake; a nonzero low word adds a letter to
// the version text, as 0x49740002 giving "4.974b" against 0x49740000 giving "4.974" shows.
constexpr std::uint32_t kVersion4974b = 0x49740002;
// Simulator long answered at 0x3308: its low word is the simulator number the link reports, 8
// here, and a different high half, as in 0xFADF0008, is refused.
constexpr std::uint32_t kFsxWord = 0xFADE0008;

class LinkTest : public ::testing::Test {
 protected:
  // Presets an accepted handshake; tests that need another answer overwrite these longs before
  // calling connect.
  void SetUp() override {
    module.putLong(0x3304, kVersion4974b);
    module.putLong(0x3308, kFsxWord);
  }

  bool connect() { return link.ConnectSimulator(); }

  test::FakeModule module;
  test::ManualClock clock;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  // Declared after the module, clock and recorders so they are constructed before the link that is
  // built on them. The last argument joins the status and end recorders, so a fatal failure's text
  // can be read from status and its end from end.ends.
  ModuleLink link{module, clock, boxes, test::StatusThenEnd(status, end)};
};

TEST_F(LinkTest, AcceptedHandshakeNamesTheModuleAndTheSimulator) {
  ASSERT_TRUE(connect());
  EXPECT_EQ(link.IPCVersion(), "4.974b");
  EXPECT_EQ(link.FSVersion(), "FSX");
  // The number comes from the low word of kFsxWord, 0x0008.
  EXPECT_EQ(link.FSUIPC_FS_Version, 8);
  EXPECT_EQ(link.XPlane(), 0);
  EXPECT_EQ(link.ModuleName(), "FSUIPC");
  EXPECT_TRUE(boxes.boxes.empty());
  // One handshake exchange, then the X-Plane probe.
  EXPECT_EQ(module.sends, 2);
  // The 16-bit atom travels widened with its sign, as a 32-bit value.
  EXPECT_EQ(module.wParams.front(), 0xFFFFC001u);
}

// Only the low word differs from kVersion4974b; with it zero the version text ends at the digits.
TEST_F(LinkTest, VersionTextHasALetterOnlyWhenTheLowWordIsSet) {
  module.putLong(0x3304, 0x49740000);
  ASSERT_TRUE(connect());
  EXPECT_EQ(link.IPCVersion(), "4.974");
}

// One refused handshake: the module's version and simulator longs, whether only the simulator's
// window exists, and the result code whose text the box must carry.
struct Refusal {
  const char* name;
  std::uint32_t version;
  std::uint32_t simulatorWord;
  bool onlySimulatorWindow;  // the network client shows only the simulator's window
  std::int32_t expectedResult;
};

class LinkRefusalTest : public LinkTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LinkRefusalTest, IsReportedWithTheResultTextAndLeavesNothingOpen) {
  const Refusal& r = GetParam();
  module.putLong(0x3304, r.version);
  module.putLong(0x3308, r.simulatorWord);
  // With only the simulator's window present, an old version is reported as IPC_RUNNING rather
  // than IPC_VERSION, as the third case expects.
  if (r.onlySimulatorWindow) module.windows = {"FS98MAIN"};

  EXPECT_FALSE(connect());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "Initialization error");
  EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Critical);
  // The box text is a fixed prefix plus the result-text table's entry at the result code, so the
  // table's order is part of what is checked.
  EXPECT_EQ(boxes.boxes[0].text, "FSUIPC Connection failed: " +
                                     simlink::MakeLinkErrorTexts("FSUIPC")[static_cast<std::size_t>(r.expectedResult)]);
  // A refused handshake must release the mapping and the atom it made and leave the link closed.
  EXPECT_TRUE(module.liveMappings().empty());
  EXPECT_EQ(module.liveAtoms(), 0u);
  EXPECT_FALSE(link.IsOpen());
}

// A zero version in every pass also ends as IPC_VERSION, the same result as a version that is too
// old.
INSTANTIATE_TEST_SUITE_P(
    Handshake, LinkRefusalTest,
    ::testing::Values(Refusal{"OldModule", 0x19980004, kFsxWord, false, simlink::IPC_VERSION},
                      Refusal{"WrongSimulatorWord", kVersion4974b, 0xFADF0008, false, simlink::IPC_VERSION},
                      Refusal{"OldModuleThroughNetworkClient", 0x19980004, kFsxWord, true, simlink::IPC_RUNNING},
                      Refusal{"NoAnswerInAllPasses", 0, 0, false, simlink::IPC_VERSION}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One above the refused 0x19980004 of the OldModule case, so these two bracket the lowest accepted
// version.
TEST_F(LinkTest, OldestAcceptedModuleVersionConnects) {
  module.putLong(0x3304, 0x19980005);
  EXPECT_TRUE(connect());
}

// With a zero version the handshake repeats its send for 25 passes and then gives up; an accepted
// one needs a single exchange plus the probe, as the first test counts.
TEST_F(LinkTest, HandshakeTriesTwentyFivePassesWhileTheModuleSaysNothing) {
  module.putLong(0x3304, 0);
  EXPECT_FALSE(connect());
  EXPECT_EQ(module.sends, 25);
}

// Clearing the windows leaves no module to send to, which gives result 2; its text is pinned here
// in full.
TEST_F(LinkTest, NoModuleWindowGivesResultTwo) {
  module.windows.clear();
  EXPECT_FALSE(connect());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "FSUIPC Connection failed: Cannot link to FSUIPC; Possible cause: FSUIPC not installed, "
            "inaccessible, or wrong version");
}

// A set marker byte at 0x6FFF with simulator number 2 switches the reported simulator and module
// names. The error texts keep the default module name, while status texts take the switched one.
TEST_F(LinkTest, XPlaneIsFoundThroughItsMarkerAndTheTextsStillNameFsuipc) {
  module.memory[0x6FFF] = 1;
  module.putLong(0x3308, 0xFADE0002);
  ASSERT_TRUE(connect());
  EXPECT_EQ(link.XPlane(), 1);
  EXPECT_EQ(link.FSVersion(), "X-Plane");
  EXPECT_EQ(link.ModuleName(), "XPUIPC");
  EXPECT_NE(link.LinkErrorTexts[2].find("Cannot link to FSUIPC;"), std::string::npos);
  EXPECT_EQ(link.LinkErrorTexts[7], "Incorrect version of FSUIPC, or not FSUIPC");
  EXPECT_NE(link.LinkErrorTexts[14].find("or wrong FSUIPC"), std::string::npos);

  // Messages and status texts say XPUIPC.
  EXPECT_THROW(static_cast<void>(link.BatchProcess()), test::ProgramEnded);
  // On this batch path no space separates the prefix from the result text.
  EXPECT_EQ(status.last(1), "XPUIPC Process errorCall cannot execute: no requests accumulated");
}

// Simulator number 14 (0x000E) has no name of its own, so the text falls back to "Sim" and the
// number, and the handshake still accepts it.
TEST_F(LinkTest, UnnamedSimulatorNumberStillConnects) {
  module.putLong(0x3308, 0xFADE000E);
  ASSERT_TRUE(connect());
  EXPECT_EQ(link.FSVersion(), "Sim 14");
}

// A second connect must release the first mapping and atom, leaving exactly one of each.
TEST_F(LinkTest, ConnectingAgainReplacesTheEarlierLink) {
  ASSERT_TRUE(connect());
  ASSERT_TRUE(connect());
  EXPECT_EQ(module.liveMappings().size(), 1u);
  EXPECT_EQ(module.liveAtoms(), 1u);
}

// Element 0 of the shared buffer stays untouched; the two bytes read land at elements 1 and 2.
TEST_F(LinkTest, ReadLandsFromElementOneOfTheSharedBuffer) {
  ASSERT_TRUE(connect());
  module.memory[0x0AEC] = 2;
  module.memory[0x0AED] = 9;
  link.ReadOffsetBytes(0x0AEC, 2);
  EXPECT_EQ(link.SharedReadBuffer, (std::vector<std::uint8_t>{0, 2, 9}));
}

TEST_F(LinkTest, RequestBlockRoomIsCheckedBeforeQueueing) {
  ASSERT_TRUE(connect());
  std::vector<std::uint8_t> big(0x8000);

  // On an empty queue a read fits when its 16-byte head, its data and the 4-byte end mark stay
  // within 0x7F00: 16 + 32492 + 4 = 32512 = 0x7F00, so 32493 is one byte too many.
  simlink::LinkResult result = link.IpcQueueRead(0, 32493, big.data());
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_SIZE);

  result = link.IpcQueueRead(0, 32492, big.data());
  EXPECT_TRUE(result.ok());
  result = link.IpcQueueWrite(0, 0, big.data());  // no room left for even a header
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_SIZE);
  result = link.IpcExchange();
  EXPECT_TRUE(result.ok());

  // The exchange emptied the queue, so a write of 0x7F00 - 16 now fills it exactly, with a 12-byte
  // write head plus the 4-byte end mark.
  result = link.IpcQueueWrite(0, 0x7F00 - 16, big.data());
  EXPECT_TRUE(result.ok());
}

TEST_F(LinkTest, ReadsAreHandedOutInQueueOrderAndTheQueueEmptiesOnEveryExchange) {
  ASSERT_TRUE(connect());
  module.memory[0x100] = 1;
  module.memory[0x200] = 2;
  std::uint8_t same = 0;
  simlink::LinkResult result = link.IpcQueueRead(0x100, 1, &same);
  result = link.IpcQueueRead(0x200, 1, &same);
  result = link.IpcExchange();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(same, 2);  // the later read overwrites the earlier

  // A zero reply makes the exchange fail with IPC_DATA; the next exchange then reports IPC_NODATA,
  // showing that the queue was emptied even though the exchange failed.
  module.replyValue = 0;
  result = link.IpcQueueRead(0x100, 1, &same);
  result = link.IpcExchange();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_DATA);
  result = link.IpcExchange();
  EXPECT_EQ(result.code, simlink::IPC_NODATA);
}

TEST_F(LinkTest, FailedQueueLeavesTheQueueAsItWas) {
  ASSERT_TRUE(connect());
  module.memory[0x100] = 5;
  std::uint8_t value = 0;
  std::vector<std::uint8_t> big(0x8000);
  simlink::LinkResult result = link.IpcQueueRead(0x100, 1, &value);
  // This read cannot fit behind the queued one-byte read; its refusal must leave that read in
  // place for the next exchange.
  result = link.IpcQueueRead(0, 0x7F00, big.data());
  ASSERT_FALSE(result.ok());
  result = link.IpcExchange();
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(value, 5);
}

TEST_F(LinkTest, ASendThatSucceedsOnlyAtItsLastRepetitionCompletesTheExchange) {
  ASSERT_TRUE(connect());
  const int before = module.sends;
  clock.sleeps.clear();
  // Ten failed sends, then the module answers: the link makes 11 sends in all and sleeps 100 on
  // the clock after each failure.
  module.scriptedSends.assign(10, platform::SendOutcome{false, 0, 104});
  const simlink::LinkResult result = link.WriteOffsetByte(0x033C, 1, 1);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_OK);
  EXPECT_EQ(module.sends - before, 11);
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(10, 100));
  EXPECT_EQ(module.memory[0x033C], 1);
}

TEST_F(LinkTest, AllSendsFailingGiveTimeOutOrSendFailureByTheLastErrorCode) {
  ASSERT_TRUE(connect());
  struct Case {
    std::uint32_t lastError;
    std::int32_t expected;
  };
  // When all 11 sends fail, the last error code picks the result: zero gives IPC_TIMEOUT, and a
  // nonzero code, here 104, gives IPC_SENDMSG.
  for (const Case c : {Case{0, simlink::IPC_TIMEOUT}, Case{104, simlink::IPC_SENDMSG}}) {
    module.scriptedSends.assign(11, platform::SendOutcome{false, 0, c.lastError});
    std::uint8_t value = 0;
    simlink::LinkResult result = link.IpcQueueRead(0, 1, &value);
    result = link.IpcExchange();
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.code, c.expected);
    // An empty script shows that all 11 scripted failures were used.
    EXPECT_TRUE(module.scriptedSends.empty());
  }
}

TEST_F(LinkTest, FailedExchangesEndTheProgramWithTheirStatusText) {
  ASSERT_TRUE(connect());
  const std::string timedOut = simlink::MakeLinkErrorTexts("FSUIPC")[simlink::IPC_TIMEOUT];
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string status;
  };
  // Read and double failures put a space between the prefix and the result text; the three
  // single-value writes do not, and these strings pin that exact joining.
  const std::vector<Case> cases = {
      {"read", [&] { link.ReadOffsetBytes(0x3364, 1); }, "FSUIPC Process error " + timedOut},
      {"double", [&] { static_cast<void>(link.WriteOffsetDouble(0x0560, 8, 1.0)); },
       "FSUIPC Process error " + timedOut},
      {"byte", [&] { static_cast<void>(link.WriteOffsetByte(0x033C, 1, 1)); }, "FSUIPC Process error" + timedOut},
      {"integer", [&] { static_cast<void>(link.WriteOffsetInteger(0x0BC0, 2, 1)); }, "FSUIPC Process error" + timedOut},
      {"long", [&] { static_cast<void>(link.WriteOffsetLong(0x0BC0, 4, 1)); }, "FSUIPC Process error" + timedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave the link closed; only then does the next case reconnect.
    ASSERT_TRUE(link.IsOpen() || connect());
    module.scriptedSends.assign(11, platform::SendOutcome{false, 0, 0});
    EXPECT_THROW(c.call(), test::ProgramEnded);
    EXPECT_EQ(status.last(1), c.status);
  }
}

TEST_F(LinkTest, BatchWithNothingQueuedEndsTheProgram) {
  ASSERT_TRUE(connect());
  EXPECT_THROW(static_cast<void>(link.BatchProcess()), test::ProgramEnded);
  // The text of result 10 (IPC_NODATA): the failed batch never comes back with it.
  EXPECT_EQ(status.last(1), "FSUIPC Process errorCall cannot execute: no requests accumulated");
}

TEST_F(LinkTest, AnOperationThatMustSucceedEndsTheProgramWhenItFailed) {
  ASSERT_TRUE(connect());
  // A successful result passes through without ending the program.
  link.MustSucceed(link.WriteOffsetByte(0x033C, 1, 1));
  EXPECT_EQ(end.ends, 0);
  // Two bytes of a one-byte value are refused after the link's box.
  EXPECT_THROW(link.MustSucceed(link.WriteOffsetByte(0x033C, 2, 1)), test::ProgramEnded);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "FSUIPC Writing error");
  // The box is titled as a write error, while the status text calls the failure internal and gives
  // the IPC_SIZE text.
  EXPECT_EQ(status.last(1), "Internal error: " + link.ResultText(simlink::IPC_SIZE));
}

TEST_F(LinkTest, QueuedWritesGoOutInOneExchange) {
  ASSERT_TRUE(connect());
  const int before = module.sends;
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC0, 2, 0x1234).ok());
  ASSERT_TRUE(link.QueueOffsetWrite(0x0BC4, 4, -2).ok());
  ASSERT_TRUE(link.BatchProcess().ok());
  // Both queued writes go out in one send. Values are stored low byte first, so 0x1234 gives 34
  // 12, and -2 gives FE through FF across its four bytes.
  EXPECT_EQ(module.sends - before, 1);
  EXPECT_EQ(module.memory[0x0BC0], 0x34);
  EXPECT_EQ(module.memory[0x0BC1], 0x12);
  EXPECT_EQ(module.memory[0x0BC4], 0xFE);
  EXPECT_EQ(module.memory[0x0BC7], 0xFF);
}

TEST_F(LinkTest, WriteThatCannotBeQueuedIsReportedAndTheProgramGoesOn) {
  // The link is not open.
  const simlink::LinkResult result = link.WriteOffsetLong(0x0BC0, 4, 1);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, simlink::IPC_NOTOPEN);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "FSUIPC Writing error");
  EXPECT_EQ(boxes.boxes[0].text, "Writing: Call cannot execute, link not Open");
  // Unlike a refused read, a refused write shows its box and returns without ending the program.
  EXPECT_EQ(end.ends, 0);
}

TEST_F(LinkTest, WriteSizesBeyondTheValuesWidthAreRefusedAndNothingIsSent) {
  ASSERT_TRUE(connect());
  module.memory[0x0BC1] = 0xAA;  // a zero-padded write would overwrite it
  const int before = module.sends;
  struct Case {
    const char* name;
    std::function<simlink::LinkResult()> write;
  };
  const std::vector<Case> cases = {
      {"byte of 2", [&] { return link.WriteOffsetByte(0x0BC0, 2, 1); }},
      {"integer of 4", [&] { return link.WriteOffsetInteger(0x0BC0, 4, 1); }},
      {"long of 8", [&] { return link.WriteOffsetLong(0x0BC0, 8, 1); }},
      {"double of 9", [&] { return link.WriteOffsetDouble(0x0BC0, 9, 1.0); }},
      {"queued of 8", [&] { return link.QueueOffsetWrite(0x0BC0, 8, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.boxes.clear();
    const simlink::LinkResult result = c.write();
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.code, simlink::IPC_SIZE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // A width beyond the value's own is reported with the IPC_SIZE text, the same text a full
    // request block gives.
    EXPECT_EQ(boxes.boxes[0].text, "Writing: Read or Write request cannot be added, memory for Process is full");
  }
  EXPECT_EQ(module.sends, before);
  EXPECT_EQ(module.memory[0x0BC1], 0xAA);
  EXPECT_EQ(end.ends, 0);

  // The widths themselves, and the low half of a long, go through.
  EXPECT_TRUE(link.WriteOffsetByte(0x0BC0, 1, 1).ok());
  EXPECT_TRUE(link.WriteOffsetInteger(0x0BC0, 2, 1).ok());
  // A long written with width 2 sends its low half, low byte first: 0x12345678 puts 0x78 at 0x0BC0
  // and 0x56 at 0x0BC1.
  EXPECT_TRUE(link.WriteOffsetLong(0x0BC0, 2, 0x12345678).ok());
  EXPECT_EQ(module.memory[0x0BC1], 0x56);
}

TEST_F(LinkTest, ReadThatCannotBeQueuedEndsTheProgram) {
  connect();
  // 40000 exceeds the 32492 bytes an empty queue can hold, so the read is refused, and a refused
  // read ends the program after its box.
  EXPECT_THROW(link.ReadOffsetBytes(0, 40000), test::ProgramEnded);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, "FSUIPC Reading error");
  EXPECT_EQ(boxes.boxes[0].text, "Reading: Read or Write request cannot be added, memory for Process is full");
}

// Shift must divide rather than shift arithmetically: -17 / 4 is -4.25, truncated to -4, where an
// arithmetic right shift gives -5. Shifting 0x49740002 by 28 keeps its top nibble, 4.
TEST(LinkShift, DividesTowardZero) {
  EXPECT_EQ(simlink::Shift(0x49740002, 28), 4);
  EXPECT_EQ(simlink::Shift(-17, 2), -4);
}

}  // namespace
}  // namespace veltrim
