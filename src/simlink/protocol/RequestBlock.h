#pragma once
// The request block at the start of a client's shared memory: records one after
// another without gaps, every field a 32-bit little-endian word, ended by the end
// mark (id 0). A read record is its id (1), offset, size and destination, then size
// bytes the module fills; a write record its id (2), offset and size, then size data
// bytes. The id is the low half of its field. The block, end mark included, never
// exceeds kRequestBlockLimit bytes.
//
// Both sides of the block walk it: the client that queued the records, the module
// that serves them, and the relay between them. To each of them the other side's
// memory is outside input, which may even change while it is walked: the walk reads
// every field of a head once, and checks what it read before it is used.
// Standard C++ only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veltrim::simlink {

inline constexpr std::size_t kRequestBlockLimit = 0x7F00;  // bytes, end mark included

enum RecordId : std::uint16_t { kEndRecord = 0, kReadRecord = 1, kWriteRecord = 2 };

inline constexpr std::uint32_t kReadHeadBytes = 16;   // id, offset, size, destination
inline constexpr std::uint32_t kWriteHeadBytes = 12;  // id, offset, size
inline constexpr std::uint32_t kEndMarkBytes = 4;

// The 32-bit little-endian word at at.
inline std::uint32_t LoadLong(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline void StoreLong(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bytes of the head of a record with this id: 0 for an id that is none.
constexpr std::uint32_t HeadBytes(std::uint32_t id) {
  return id == kReadRecord ? kReadHeadBytes : id == kWriteRecord ? kWriteHeadBytes : 0;
}

// Whether a record of headBytes and size data bytes, queued behind queuedBytes of
// records, still leaves room for the end mark within the limit.
constexpr bool RecordFits(std::size_t queuedBytes, std::uint32_t headBytes, std::uint64_t size) {
  return queuedBytes + headBytes + size + kEndMarkBytes <= kRequestBlockLimit;
}

// The head of one record as it stands in a block.
struct RecordHead {
  std::uint32_t idField = 0;      // the whole field, its high half included
  std::uint32_t offset = 0;       // read and write records
  std::uint32_t size = 0;         // read and write records
  std::uint32_t destination = 0;  // read records

  std::uint16_t id() const { return static_cast<std::uint16_t>(idField & 0xFFFF); }
  // Where the record after this one starts, for a record at position.
  std::size_t next(std::size_t position) const { return position + HeadBytes(id()) + size; }
};

// Reads the head of the record at position of block. False for a record that is
// malformed: its id field, its head or its data beyond the block, or an id that is
// none. An end mark has only its id field.
bool ReadRecordHead(std::span<const std::uint8_t> block, std::size_t position, RecordHead& head);

// Writes head at at: its id field, and for a read or write record its offset and
// size, and a read's destination.
void WriteRecordHead(std::uint8_t* at, const RecordHead& head);

// Walks the block from its start, within its first kRequestBlockLimit bytes:
// visit(position, head) for each record in order, the end mark last. Gives the end
// mark's position; nothing for a malformed record, or when visit gives false.
template <typename Visit>
std::optional<std::size_t> WalkRequestBlock(std::span<const std::uint8_t> block, Visit&& visit) {
  block = block.first(std::min(block.size(), kRequestBlockLimit));
  RecordHead head;
  for (std::size_t position = 0;; position = head.next(position)) {
    if (!ReadRecordHead(block, position, head) || !visit(position, static_cast<const RecordHead&>(head))) {
      return std::nullopt;
    }
    if (head.id() == kEndRecord) return position;
  }
}

}  // namespace veltrim::simlink
