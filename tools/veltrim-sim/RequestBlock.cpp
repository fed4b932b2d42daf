#include "RequestBlock.h"

#include <algorithm>

namespace veltrim::sim {
namespace {

enum RecordId : std::uint32_t { kEnd = 0, kRead = 1, kWrite = 2 };

constexpr std::size_t kReadHeader = 16;   // id, offset, size, destination
constexpr std::size_t kWriteHeader = 12;  // id, offset, size

std::uint32_t field(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

struct Record {
  std::uint32_t id;
  std::uint32_t offset;
  std::uint32_t size;
  std::size_t data;  // where the record's bytes start in the block
};

// The record at position, or false when it is malformed.
bool recordAt(const std::uint8_t* block, std::size_t limit, std::size_t position, Record& record) {
  if (position + 4 > limit) return false;
  record.id = field(block + position) & 0xFFFF;  // the high half of the id is not looked at
  if (record.id == kEnd) return true;
  const std::size_t header = record.id == kRead ? kReadHeader : record.id == kWrite ? kWriteHeader : 0;
  if (header == 0 || position + header > limit) return false;
  record.offset = field(block + position + 4);
  record.size = field(block + position + 8);
  record.data = position + header;
  return static_cast<std::uint64_t>(record.data) + record.size <= limit &&
         OffsetMemory::fits(record.offset, record.size);
}

}  // namespace

bool ServeRequestBlock(OffsetMemory& memory, std::uint8_t* block, std::size_t mappingSize) {
  const std::size_t limit = std::min(mappingSize, kRequestBlockLimit);
  Record record{};
  for (std::size_t position = 0;; position = record.data + record.size) {
    if (!recordAt(block, limit, position, record)) return false;
    if (record.id == kEnd) break;
  }
  for (std::size_t position = 0;; position = record.data + record.size) {
    // Checked again: the client owns the memory and might change it meanwhile.
    if (!recordAt(block, limit, position, record)) return false;
    if (record.id == kEnd) return true;
    if (record.id == kRead) {
      memory.load(record.offset, block + record.data, record.size);
    } else {
      memory.clientWrite(record.offset, block + record.data, record.size);
    }
  }
}

}  // namespace veltrim::sim
