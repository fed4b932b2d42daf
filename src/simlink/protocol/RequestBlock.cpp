/*
 * Reads and writes record heads of the request block, checking each field read from the block
 * against the block's size before it is used.
 */
#include "simlink/protocol/RequestBlock.h"

namespace veltrim::simlink {

bool ReadRecordHead(std::span<const std::uint8_t> block, std::size_t position, RecordHead& head) {
  head = {};
  // Position is compared against the size less the end mark, so the sum cannot overflow.
  if (block.size() < kEndMarkBytes || position > block.size() - kEndMarkBytes) return false;
  const std::uint8_t* at = block.data() + position;
  head.idField = LoadLong(at);
  if (head.id() == kEndRecord) return true;
  const std::uint32_t headBytes = HeadBytes(head.id());
  if (headBytes == 0 || headBytes > block.size() - position) return false;
  head.offset = LoadLong(at + 4);
  head.size = LoadLong(at + 8);
  if (head.id() == kReadRecord) head.destination = LoadLong(at + 12);
  return head.size <= block.size() - position - headBytes;
}

void WriteRecordHead(std::uint8_t* at, const RecordHead& head) {
  StoreLong(at, head.idField);
  // An end mark or unknown id gets only its id field.
  if (head.id() != kReadRecord && head.id() != kWriteRecord) return;
  StoreLong(at + 4, head.offset);
  StoreLong(at + 8, head.size);
  if (head.id() == kReadRecord) StoreLong(at + 12, head.destination);
}

}  // namespace veltrim::simlink
