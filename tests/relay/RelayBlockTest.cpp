// The relay's copy of a request block into the module's memory and of the read
// data back: both memories are outside input to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RelayBlock.h"

namespace veltrim::relay {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Size of each memory; it is larger than the 0x7F00-byte largest block, so the limit cases below
// stay inside the vectors.
constexpr std::size_t kMemory = 0x8000;

// Builds request blocks as the program's link writes them.
class BlockWriter {
 public:
  // Unwritten bytes are 0xEE, so anything read past the written block is neither zero nor an end
  // mark.
  explicit BlockWriter(std::size_t memory = kMemory) : bytes(memory, 0xEE) {}
  // A read record is id, offset, size and tag, 16 bytes, then size zeroed bytes for the module to
  // fill, so read(0x3304, 4) takes 20 bytes; idField lets a test set the id's high half.
  BlockWriter& read(std::uint32_t offset, std::uint32_t size, std::uint32_t idField = 1) {
    put(idField);
    put(offset);
    put(size);
    put(7);  // the destination tag
    for (std::uint32_t i = 0; i < size; ++i) bytes[at++] = 0;
    return *this;
  }
  // A write record has id 2, offset and size, 12 bytes, then the data itself, with no tag.
  BlockWriter& write(std::uint32_t offset, const Bytes& data) {
    put(2);
    put(offset);
    put(static_cast<std::uint32_t>(data.size()));
    for (const std::uint8_t byte : data) bytes[at++] = byte;
    return *this;
  }
  BlockWriter& raw(std::uint32_t value) {
    put(value);
    return *this;
  }
  // The end mark is a zero id.
  BlockWriter& end() { return raw(0); }

  Bytes bytes;
  // Write position; after end() it is the whole block's length.
  std::size_t at = 0;

 private:
  // Stores value little-endian, low byte first, at the write position.
  void put(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<std::uint8_t>(value >> (8 * i));
  }
};

TEST(RelayBlock, CopiesTheBlockAsWrittenAndBringsBackOnlyTheReadData) {
  BlockWriter program;
  // First read 0..19 with data at 16..19, write 20..33 with data at 32..33, second read 34..51
  // with data at 50..51, end mark 52..55, so at ends as 56.
  program.read(0x3304, 4).write(0x330A, {0x12, 0x34}).read(0x0BC8, 2).end();
  Bytes module(kMemory, 0x55);
  BlockLayout layout;
  ASSERT_TRUE(CopyRequestBlock(program.bytes, module, layout));
  // The layout's length counts the end mark: 56 bytes here.
  ASSERT_EQ(layout.blockBytes(), program.at);
  // The module gets the block byte for byte, and the 0x55 fill at byte 56 stays.
  EXPECT_EQ(Bytes(module.begin(), module.begin() + static_cast<long>(program.at)),
            Bytes(program.bytes.begin(), program.bytes.begin() + static_cast<long>(program.at)));
  EXPECT_EQ(module[program.at], 0x55) << "nothing beyond the end mark is written";

  // The module fills the reads, and scribbles over what it may not hand back.
  const Bytes before = program.bytes;
  // The first read's data, bytes 16..19.
  for (std::size_t i = 0; i < 4; ++i) module[16 + i] = static_cast<std::uint8_t>(0xA0 + i);
  // Bytes 32 and 38 lie outside any read's data, so changes made there must be dropped on the way
  // back.
  module[20 + 12] = 0x99;      // the write's data
  module[20 + 14 + 4] = 0x77;  // the second read's offset field
  // Bytes 50 and 51 are the second read's data and must come back.
  module[20 + 14 + 16] = 0xB1;
  module[20 + 14 + 17] = 0xB2;
  ASSERT_TRUE(CopyReadResults(module, layout, program.bytes));
  // Only the six read-data bytes may differ from the block as it was written.
  Bytes expected = before;
  for (std::size_t i = 0; i < 4; ++i) expected[16 + i] = static_cast<std::uint8_t>(0xA0 + i);
  expected[20 + 14 + 16] = 0xB1;
  expected[20 + 14 + 17] = 0xB2;
  EXPECT_EQ(program.bytes, expected);
}

// A block CopyRequestBlock must refuse, and how many of its bytes the program's memory holds.
struct BadRequest {
  const char* name;
  BlockWriter block;
  std::size_t sourceBytes = kMemory;  // how much of it the program's memory holds
};

class RelayBlockRefuses : public ::testing::TestWithParam<BadRequest> {};

TEST_P(RelayBlockRefuses, ABlockThatDoesNotFit) {
  const BadRequest& bad = GetParam();
  // The source is cut to sourceBytes, so a block may be longer than the memory that carries it.
  Bytes source = bad.block.bytes;
  source.resize(bad.sourceBytes);
  Bytes module(kMemory);
  BlockLayout layout;
  EXPECT_FALSE(CopyRequestBlock(source, module, layout));
}

// UnknownId puts id 3 after a 20-byte read. ReadPastTheLimit makes 16 + 0x7EED + 4 = 0x7F01 bytes,
// one over. SizeBeyondEveryMemory gives a write the size 0xFFFFFFF0 and no data.
// NoEndMarkBeforeTheLimit fills 0x7EFC bytes and puts id 1 where the end mark must go. The last
// two cut the source to 10 bytes, inside the first header, and to 64 bytes of a 120-byte block.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayBlockRefuses,
    ::testing::Values(BadRequest{"UnknownId", BlockWriter().read(0, 4).raw(3).raw(0).raw(0).end()},
                      BadRequest{"ReadPastTheLimit", BlockWriter().read(0, 0x7F00 - 20 + 1).end()},
                      BadRequest{"SizeBeyondEveryMemory", BlockWriter().raw(2).raw(0).raw(0xFFFFFFF0u)},
                      BadRequest{"NoEndMarkBeforeTheLimit", BlockWriter().read(0, 0x7F00 - 20).raw(1)},
                      BadRequest{"HeaderCutByTheProgramsMemory", BlockWriter().read(0, 4).end(), 10},
                      BadRequest{"DataBeyondTheProgramsMemory", BlockWriter().read(0, 100).end(), 64}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RelayBlock, TheLargestBlockFitsAndTheHighHalfOfAnIdIsNotLookedAt) {
  BlockWriter largest;
  // 0x7F00 - 20 data bytes, the 16-byte header and the 4-byte end mark make exactly 0x7F00.
  largest.read(0, 0x7F00 - 20).end();
  Bytes module(kMemory);
  BlockLayout layout;
  EXPECT_TRUE(CopyRequestBlock(largest.bytes, module, layout));
  EXPECT_EQ(layout.blockBytes(), 0x7F00u);

  BlockWriter marked;
  // Id 0xABCD0001 is stored as 01 00 CD AB, so byte 2 of the copy is 0xCD while the record still
  // reads as id 1.
  marked.read(0x3304, 4, 0xABCD0001u).end();
  ASSERT_TRUE(CopyRequestBlock(marked.bytes, module, layout));
  ASSERT_EQ(layout.records.size(), 1u);
  EXPECT_EQ(layout.records[0].id, 1);
  EXPECT_EQ(module[2], 0xCD) << "the id field goes out as the program wrote it";
}

// One byte the module flips, and whether CopyReadResults still takes the answer.
struct ModuleChange {
  const char* name;
  std::size_t position;  // of the byte the module changes
  bool accepted;
};

class RelayBlockReturned : public ::testing::TestWithParam<ModuleChange> {};

// Block: read 4 bytes (0..19), write 2 bytes (20..33), end mark (34..37).
TEST_P(RelayBlockReturned, TakesBackOnlyWhatTheModuleLeftInShape) {
  const ModuleChange& change = GetParam();
  BlockWriter program;
  program.read(0x3304, 4).write(0x330A, {0, 0}).end();
  Bytes module(kMemory);
  BlockLayout layout;
  ASSERT_TRUE(CopyRequestBlock(program.bytes, module, layout));
  module[16] = 0x42;  // the read's data
  // Flipping the low bit of an id, a size or the end mark changes the block's shape; elsewhere it
  // does not.
  module[change.position] ^= 0x01;
  const Bytes before = program.bytes;
  EXPECT_EQ(CopyReadResults(module, layout, program.bytes), change.accepted);
  if (change.accepted) {
    EXPECT_EQ(program.bytes[16], 0x42);
  } else {
    EXPECT_EQ(program.bytes, before) << "nothing is copied from a malformed answer";
  }
}

// Positions 0, 8, 20, 28 and 34 are the low bytes of the read's id and size, the write's id and
// size, and the end mark; 2 is in the read id's high half, 4 the read's offset, 12 its tag, 32 the
// write's data.
INSTANTIATE_TEST_SUITE_P(Cases, RelayBlockReturned,
                         ::testing::Values(ModuleChange{"ReadId", 0, false}, ModuleChange{"ReadSize", 8, false},
                                           ModuleChange{"WriteId", 20, false}, ModuleChange{"WriteSize", 28, false},
                                           ModuleChange{"EndMark", 34, false}, ModuleChange{"HighHalfOfAnId", 2, true},
                                           ModuleChange{"OffsetField", 4, true},
                                           ModuleChange{"DestinationField", 12, true},
                                           ModuleChange{"WriteData", 32, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The block is 16 + 64 + 4 = 84 bytes; a 40-byte module memory or a 40-byte program memory cannot
// hold it, so both copies back are refused.
TEST(RelayBlock, AnswerMemorySmallerThanTheBlockIsRefused) {
  BlockWriter program;
  program.read(0, 64).end();
  Bytes module(kMemory);
  BlockLayout layout;
  ASSERT_TRUE(CopyRequestBlock(program.bytes, module, layout));
  module.resize(40);
  EXPECT_FALSE(CopyReadResults(module, layout, program.bytes));
  Bytes shortProgram(40);
  module.resize(kMemory);
  EXPECT_FALSE(CopyReadResults(module, layout, shortProgram));
}

}  // namespace
}  // namespace veltrim::relay
