// The request block as every party to the module's protocol reads and checks it,
// and the names they share.
#include "simlink/protocol/RequestBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::simlink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A block as a client writes it, in memory of a given size filled with 0xEE.
class Block {
 public:
  explicit Block(std::size_t memory = kMappingSize) : bytes(memory, 0xEE) {}
  // Appends a read record: a head with the id field, offset, size and a fourth field the walk does
  // not report, then size data bytes. The id field can be overridden to give it a high half.
  Block& read(std::uint32_t offset, std::uint32_t size, std::uint32_t idField = kReadRecord) {
    return head({idField, offset, size, 7}).data(size);
  }
  // A write head carries only id, offset and size.
  Block& write(std::uint32_t offset, std::uint32_t size) { return head({kWriteRecord, offset, size}).data(size); }
  // Stores one raw 32-bit word, for heads built by hand that the typed helpers would not produce.
  Block& word(std::uint32_t value) {
    StoreLong(&bytes[at], value);
    at += 4;
    return *this;
  }
  Block& end() { return word(kEndRecord); }

  Bytes bytes;
  std::size_t at = 0;

 private:
  // Advances by the head size for the record's id: 16 bytes for a read and 12 for a write, as the
  // positions in the first test show.
  Block& head(const RecordHead& record) {
    WriteRecordHead(&bytes[at], record);
    at += HeadBytes(record.id());
    return *this;
  }
  Block& data(std::uint32_t size) {
    // Data bytes count up from 0 and wrap at 256, so no data byte is left as the 0xEE filler.
    for (std::uint32_t i = 0; i < size; ++i) bytes[at++] = static_cast<std::uint8_t>(i);
    return *this;
  }
};

// One record as the walk reports it, compared field by field.
struct Visited {
  std::size_t position;
  std::uint16_t id;
  std::uint32_t offset;
  std::uint32_t size;
  bool operator==(const Visited&) const = default;
};

// Walks with a visitor that always continues and records every record it is given, including the
// end mark; returns the walk's own result.
std::optional<std::size_t> walk(std::span<const std::uint8_t> block, std::vector<Visited>& visited) {
  return WalkRequestBlock(block, [&](std::size_t position, const RecordHead& head) {
    visited.push_back({position, head.id(), head.offset, head.size});
    return true;
  });
}

TEST(RequestBlock, WalkVisitsEachRecordInOrderAndEndsAtTheEndMark) {
  Block block;
  block.read(0x3304, 4).write(0x330A, 2).read(0x0BC8, 2, 0xABCD0000u | kReadRecord).end();
  std::vector<Visited> visited;
  // A successful walk returns the end mark's position, here 52: the read occupies 0 to 20, the
  // write 20 to 34 (a 12-byte head plus 2), and the second read 34 to 52.
  EXPECT_EQ(walk(block.bytes, visited), block.at - kEndMarkBytes);
  const std::vector<Visited> expected = {{0, kReadRecord, 0x3304, 4},
                                         {20, kWriteRecord, 0x330A, 2},
                                         {34, kReadRecord, 0x0BC8, 2},  // the id's high half is not looked at
                                         {52, kEndRecord, 0, 0}};
  EXPECT_EQ(visited, expected);
}

TEST(RequestBlock, WalkStopsWhereTheVisitSays) {
  Block block;
  block.write(0x0BB6, 2).write(0x0BB8, 2).end();
  int visits = 0;
  // The visitor returns false on its first call, so the walk stops there and gives no result.
  EXPECT_FALSE(WalkRequestBlock(block.bytes, [&](std::size_t, const RecordHead&) { return ++visits < 1; }));
  EXPECT_EQ(visits, 1);
}

struct Malformed {
  const char* name;
  Block block;
  std::size_t memory = kMappingSize;  // how much of it the walk is given
};

class RequestBlockRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(RequestBlockRefuses, AMalformedBlock) {
  const Malformed& bad = GetParam();
  const std::span<const std::uint8_t> memory(bad.block.bytes.data(), bad.memory);
  std::vector<Visited> visited;
  EXPECT_FALSE(walk(memory, visited));
  for (const Visited& record : visited) {
    // Records visited before the refusal must each lie wholly inside both the memory given and the
    // request block limit.
    EXPECT_LE(record.position + HeadBytes(record.id) + record.size, std::min(bad.memory, kRequestBlockLimit));
  }
}

// Each case breaks one bound: an id that is not a record, an end mark one byte past 0x7F00, the
// limit inside a larger memory, or a size that would wrap a 32-bit sum. The others cut a head,
// data or the end mark off with the memory.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestBlockRefuses,
    ::testing::Values(Malformed{"UnknownId", Block().read(0, 4).word(3).word(0).word(0).end()},
                      Malformed{"EndMarkPastTheLimit", Block().read(0, 0x7F00 - 20 + 1).end()},
                      Malformed{"LimitHoldsInALargerMemory", Block(0x9000).write(0, 0x7F00).end(), 0x9000},
                      Malformed{"SizeBeyondTheMemory", Block().word(kWriteRecord).word(0).word(0xFFFFFFF0u)},
                      Malformed{"HeadCutByTheMemory", Block().read(0, 4).end(), 10},
                      Malformed{"DataCutByTheMemory", Block().read(0, 100).end(), 64},
                      Malformed{"NoRoomForAnEndMark", Block().end(), 3}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RequestBlock, TheRoomCheckLeavesSpaceForTheEndMarkAndNoMore) {
  EXPECT_TRUE(RecordFits(0, kReadHeadBytes, 0x7F00 - 20));  // 32,492 bytes on an empty queue
  EXPECT_FALSE(RecordFits(0, kReadHeadBytes, 0x7F00 - 20 + 1));
  // 100 + 12 + (0x7F00 - 116) + 4 is exactly 0x7F00, so one more data byte no longer fits.
  EXPECT_TRUE(RecordFits(100, kWriteHeadBytes, 0x7F00 - 100 - 16));
  EXPECT_FALSE(RecordFits(100, kWriteHeadBytes, 0x7F00 - 100 - 16 + 1));
  EXPECT_FALSE(RecordFits(0, kWriteHeadBytes, 0xFFFFFFFFu)) << "no wrap-around";

  // What the room check lets in, the walk takes.
  Block largest;
  largest.read(0, 0x7F00 - 20).end();
  std::vector<Visited> visited;
  EXPECT_EQ(walk(largest.bytes, visited), 0x7F00u - kEndMarkBytes);
}

TEST(IpcProtocol, MappingNameIsTheMessageAndTheProcessInUpperCaseHex) {
  EXPECT_EQ(MappingName(0x2A), "FSASMLIB:IPC:2A:1");
  EXPECT_EQ(MappingName(0xFFFFFFFFu), "FSASMLIB:IPC:FFFFFFFF:1");  // 23 characters: the field is full
}

}  // namespace
}  // namespace veltrim::simlink
