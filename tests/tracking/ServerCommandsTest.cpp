#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "RegionalSeparator.h"
#include "controls/ControlFunctions.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "tracking/ServerCommands.h"

namespace veltrim {
namespace {

using tracking::ReadServerCommands;
using tracking::ServerCommand;
using Commands = std::vector<ServerCommand>;

constexpr std::uint32_t kSlew = 0x05DC;
constexpr std::uint32_t kLatitude = 0x0564;
constexpr std::uint32_t kGroundSpeed = 0x055C;
constexpr std::uint32_t kThrottle1 = 0x088C;
constexpr std::uint32_t kEngineStride = 0x98;

// Rebuilds a written value from its journal bytes. The loop runs from the last byte down, so the
// first byte ends lowest: {0x01, 0x00, 0x00, 0x00} gives 1. Four- and two-byte values are
// sign-extended through int32/int16, so {0xFF, 0xFF} gives -1, not 65535. Any other length comes
// back unsigned.
std::int64_t LittleEndian(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  if (bytes.size() == 4) return static_cast<std::int32_t>(value);
  if (bytes.size() == 2) return static_cast<std::int16_t>(value);
  return static_cast<std::int64_t>(value);
}

// Keeps only the offsets, in journal order, so a test can compare which fields were written and in
// what sequence without their values.
std::vector<std::uint32_t> Offsets(const std::vector<test::JournalEntry>& journal) {
  std::vector<std::uint32_t> offsets;
  for (const auto& entry : journal) offsets.push_back(entry.offset);
  return offsets;
}

// ---- Reading a reply ----------------------------------------------------------

class ReadingReplies : public testing::Test {
 protected:
  // Every reply is read with a point separator unless a test passes another one; reports land in
  // status, which the tests inspect with last(2).
  std::optional<tracking::ServerCommandList> Read(std::string_view reply, std::string_view separator = ".") {
    return ReadServerCommands(reply, separator, status);
  }
  test::StatusRecorder status;
};

// A bare object without brackets counts as no list, the same as empty or plain text, and none of
// them may leave a report.
TEST_F(ReadingReplies, NoListOrAnEmptyOneDoesNothingAndShowsNothing) {
  for (const char* reply : {"[]", "", "no commands today", "{\"code\":\"1200\",\"value\":1}"}) {
    EXPECT_FALSE(Read(reply)) << reply;
  }
  EXPECT_TRUE(status.entries.empty());
}

// Text around the brackets is ignored, "0049" reads as code 49, and only a reply that reads fully
// shows "Downloading..." on panel 2.
TEST_F(ReadingReplies, PairsInReplyOrderAfterDownloading) {
  const auto list = Read(R"(garbage before [{"code":"1200","value":52.3},{"code":"0049","value":1}] after)");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->commands, (Commands{{1200, 52.3f}, {49, 1.0f}}));
  EXPECT_EQ(status.last(2), "Downloading...");
}

TEST_F(ReadingReplies, BlanksFromAnOrdinaryJsonEncoderReadLikeTheCompactForm) {
  const auto compact = Read(R"([{"code":"1200","value":52.3},{"code":"1207","value":1.0}])");
  const auto spaced = Read(R"([{"code": "1200", "value": 52.3}, {"code": "1207", "value": 1.0}])");
  const auto indented = Read(
      "[\n  {\n    \"code\": \"1200\",\n    \"value\": 52.3\n  },\n"
      "  {\n    \"code\": \"1207\",\n    \"value\": 1.0\n  }\n]\n");
  ASSERT_TRUE(compact && spaced && indented);
  EXPECT_EQ(compact->commands, (Commands{{1200, 52.3f}, {1207, 1.0f}}));
  EXPECT_EQ(spaced->commands, compact->commands);
  EXPECT_EQ(indented->commands, compact->commands);
}

// The keys here are "c" and "v", not "code" and "value", and the reply still reads, so the reader
// does not match on key names. Slew needs code 1207 with the value exactly 1: 1.5 or code 1206
// give no slew.
TEST_F(ReadingReplies, SlewOnlyForThePair1207WithExactlyOne) {
  EXPECT_TRUE(Read(R"([{"c":"1200","v":1},{"c":"1207","v":1.0}])")->slew);
  EXPECT_FALSE(Read(R"([{"c":"1207","v":1.5}])")->slew);
  EXPECT_FALSE(Read(R"([{"c":"1206","v":1}])")->slew);
}

// The first case puts a good pair before the bad one, to show that an earlier good pair is not
// kept when a later one fails.
TEST_F(ReadingReplies, ABadPairFailsTheWholeReply) {
  const struct {
    const char* reply;
    const char* report;
  } cases[] = {
      {R"([{"code":"1200","value":1},{"code":"12a4","value":1}])", "ParseServerCommands Type mismatch"},
      {R"([{"code":"1200","value":"high"}])", "ParseServerCommands Type mismatch"},
      {R"([{"code":"9E99","value":1}])", "ParseServerCommands Overflow"},                           // no 16-bit code
      {R"([{"code":"1200","value":1])", "ParseServerCommands Invalid procedure call or argument"},  // no "}"
      {R"([{"code":"1200","value":1})", "ParseServerCommands Invalid procedure call or argument"},  // no "]"
      {R"([{"code":"49","value":1}])", "ParseServerCommands Type mismatch"},  // "49/v": four characters
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a report left by an earlier case cannot satisfy this case's check.
    status.entries.clear();
    EXPECT_FALSE(Read(c.reply)) << c.reply;
    EXPECT_EQ(status.last(2), c.report) << c.reply;
  }
}

// Reply numbers are always written with a point; a comma regional setting must not turn 52.3 into
// 523 or fail the read.
TEST_F(ReadingReplies, CommaRegionalSettingReadsThePointValuesRight) {
  const auto list = Read(R"([{"code":"1200","value":52.3},{"code":"1201","value":-4.25}])", ",");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->commands, (Commands{{1200, 52.3f}, {1201, -4.25f}}));
}

TEST_F(ReadingReplies, MarkersBeyondSixteenBitPositionsOverflow) {
  // 40,000 leading blanks put the list's brackets past 32,767, the largest signed 16-bit position,
  // so the read fails with Overflow instead of returning the list.
  const std::string reply = std::string(40000, ' ') + R"([{"code":"1200","value":1}])";
  EXPECT_FALSE(Read(reply));
  EXPECT_EQ(status.last(2), "ParseServerCommands Overflow");
}

// ---- Applying a reply -------------------------------------------------------------

class ApplyingReplies : public testing::Test {
 protected:
  // The reply is read and applied in one call, with reports going to sim.status; the separator is
  // fixed at "." to match the constructor's regional setting.
  void Parse(std::string_view reply, std::int16_t simVersion) {
    tracking::ServerCommandTargets targets{
        sim.objects.link, sim.objects.controlsWriter, functions, sim.status, simVersion, "."};
    tracking::ParseServerCommands(reply, targets);
  }
  ApplyingReplies() { test::UseRegionalSeparator(sim, "."); }
  test::ConnectedStandIn sim;
  controls::ControlFunctions& functions = sim.objects.controlFunctions;
};

// Above version 7 every write is queued and sent in one exchange: the latitude, then one throttle
// per engine, the second one kEngineStride past the first.
TEST_F(ApplyingReplies, AboveSevenPositionAndThrottlesGoInOneBatch) {
  sim.objects.aircraft.EngineCount = 2;
  Parse(R"([{"code":"1200","value":52.3},{"code":"0049","value":1},{"code":"1049","value":0}])", 8);
  EXPECT_EQ(sim.exchanges(), 1);
  EXPECT_EQ(Offsets(sim.journal()), (std::vector<std::uint32_t>{kLatitude, kThrottle1, kThrottle1 + kEngineStride}));
}

// With no engines the throttle codes write nothing, and 1100 and 1208 queue nothing either. A tick
// with an empty queue must neither exchange nor count an end.
TEST_F(ApplyingReplies, AboveSevenNothingToQueueRunsNoExchange) {
  sim.objects.aircraft.EngineCount = 0;  // the throttle command then has no engine to write
  for (const char* reply : {R"([{"code":"0049","value":1},{"code":"1100","value":3}])",
                            R"([{"code":"1049","value":1}])", R"([{"code":"1208","value":1}])"}) {
    Parse(reply, 10);
    EXPECT_EQ(sim.exchanges(), 0) << reply;
    EXPECT_EQ(sim.end.ends, 0) << reply;
  }
  EXPECT_TRUE(sim.journal().empty());
}

// The latitude was queued before 1e30 failed. The acSlew write afterwards proves it was dropped:
// that next exchange carries only kSlew.
TEST_F(ApplyingReplies, AValueTheBatchCannotEncodeLeavesNothingQueuedBehind) {
  Parse(R"([{"code":"1200","value":52.3},{"code":"1201","value":1e30}])", 8);
  EXPECT_EQ(sim.status.last(2), "ParseServerCommands Overflow");
  EXPECT_EQ(sim.exchanges(), 0);
  sim.objects.controlsWriter.acSlew(0);  // the next exchange carries its own write only
  EXPECT_EQ(Offsets(sim.journal()), (std::vector<std::uint32_t>{kSlew}));
}

// 1100 pairs times 4 engines give 4,400 throttle writes. The first refusal raises one message box
// and a panel 2 report, and what was queued before it still goes out.
TEST_F(ApplyingReplies, AReplyTooLongForTheRequestBlockStopsAtItsFirstRefusedWrite) {
  sim.objects.aircraft.EngineCount = 4;
  // 4,400 throttle writes, about twice what the block holds, and a position after them.
  std::string reply = "[";
  for (int i = 0; i < 1100; ++i) reply += R"({"code":"1049","value":50},)";
  reply += R"({"code":"1200","value":52.3}])";
  Parse(reply, 8);
  const std::string full = "Read or Write request cannot be added, memory for Process is full";
  ASSERT_EQ(sim.boxes.boxes.size(), 1u);
  EXPECT_EQ(sim.boxes.boxes[0].title, "FSUIPC Writing error");
  EXPECT_EQ(sim.boxes.boxes[0].text, "Writing: " + full);
  EXPECT_EQ(sim.status.last(2), "ParseServerCommands " + full);
  EXPECT_EQ(sim.end.ends, 0);
  // What fitted goes out in one exchange; the rest of the reply, the position with it, does not.
  EXPECT_EQ(sim.exchanges(), 1);
  const auto applied = Offsets(sim.journal());
  EXPECT_GT(applied.size(), 1000u);
  EXPECT_LT(applied.size(), 4400u);
  // No latitude write at all proves that applying stops at the first refusal rather than skipping
  // refused writes and going on.
  EXPECT_EQ(std::count(applied.begin(), applied.end(), kLatitude), 0);
  // Nothing of it is left queued: the next reply goes alone, in one exchange.
  sim.clear();
  Parse(R"([{"code":"1200","value":52.3}])", 8);
  EXPECT_EQ(sim.exchanges(), 1);
  EXPECT_EQ(Offsets(sim.journal()), (std::vector<std::uint32_t>{kLatitude}));
  EXPECT_EQ(sim.boxes.boxes.size(), 1u);
}

// At version 7 each write is its own exchange: slew switched on with 1, the latitude, ground speed
// written as 1, then slew switched off with 0, four exchanges in all.
TEST_F(ApplyingReplies, SevenOrBelowSlewsAroundTheListOneWriteEach) {
  Parse(R"([{"code":"1200","value":52.3},{"code":"1207","value":1.0}])", 7);
  const auto journal = sim.journal();
  ASSERT_EQ(Offsets(journal), (std::vector<std::uint32_t>{kSlew, kLatitude, kGroundSpeed, kSlew}));
  EXPECT_EQ(LittleEndian(journal[0].bytes), 1);
  EXPECT_EQ(LittleEndian(journal[2].bytes), 1);
  EXPECT_EQ(LittleEndian(journal[3].bytes), 0);
  EXPECT_EQ(sim.exchanges(), 4);
}

// At version 7 code 49 goes through the control functions, so the single engine's throttle is
// written even though the value is 0.
TEST_F(ApplyingReplies, SevenOrBelowSmallCodesAreSwitchFunctions) {
  sim.objects.aircraft.EngineCount = 1;
  Parse(R"([{"code":"0049","value":0}])", 7);  // T49: every throttle to -25, whatever the value
  const auto journal = sim.journal();
  ASSERT_EQ(Offsets(journal), (std::vector<std::uint32_t>{kThrottle1}));
}

// A bad second pair stops everything at both versions, including the slew around the list at
// version 7 and the queued latitude at version 8.
TEST_F(ApplyingReplies, AReplyThatDoesNotReadAppliesNothing) {
  Parse(R"([{"code":"1207","value":1.0},{"code":"x200","value":52.3}])", 7);
  Parse(R"([{"code":"1200","value":52.3},{"code":"x200","value":52.3}])", 8);
  EXPECT_EQ(sim.exchanges(), 0);
  EXPECT_EQ(sim.status.last(2), "ParseServerCommands Type mismatch");
}

}  // namespace
}  // namespace veltrim
