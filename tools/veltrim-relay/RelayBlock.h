#pragma once
// The relay's handling of a request block, between the program's memory and the
// module's: both are outside input. A block is copied in record by record, each
// field read once, and checked as it goes: an unknown id, a record or end mark
// beyond 0x7F00 bytes or beyond either memory stops it before anything is sent.
// What the module gives back is taken only where the block that went out had read
// records, and only when the module left every record as it was sent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "simlink/protocol/RequestBlock.h"

namespace veltrim::relay {

// Where the records of a block that went out stand.
struct BlockLayout {
  struct Record {
    std::uint32_t position;  // of the record's id field
    std::uint16_t id;        // 1 read, 2 write
    std::uint32_t size;      // the data bytes behind the header
  };
  std::vector<Record> records;
  std::uint32_t endMark = 0;  // position of the end mark

  std::size_t blockBytes() const { return endMark + simlink::kEndMarkBytes; }  // the end mark included
};

// Copies the block at the start of source to the start of target and describes it
// in layout. False for a malformed block (target may then hold part of it).
bool CopyRequestBlock(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, BlockLayout& layout);

// Checks the module's returned block against the layout that went out (every
// record's id and size, and the end mark, where they were) and then copies the
// data of each read record to the same place in target. False, with target left as
// it was, when the module changed what it may not change.
bool CopyReadResults(std::span<const std::uint8_t> returned, const BlockLayout& layout, std::span<std::uint8_t> target);

}  // namespace veltrim::relay
