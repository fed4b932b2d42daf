#include "RelayBlock.h"

#include <algorithm>
#include <cstring>

namespace veltrim::relay {
namespace {

constexpr std::size_t kBlockLimit = 0x7F00;  // bytes, end mark included
constexpr std::uint16_t kEndId = 0;
constexpr std::uint16_t kReadId = 1;
constexpr std::uint16_t kWriteId = 2;
constexpr std::size_t kReadHeader = 16;   // id, offset, size, destination
constexpr std::size_t kWriteHeader = 12;  // id, offset, size

// Each field is read once into a local: the other side may change its memory at
// any moment, and a value checked must be the value used.
std::uint32_t load(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void store(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t headerBytes(std::uint16_t id) { return id == kReadId ? kReadHeader : id == kWriteId ? kWriteHeader : 0; }

}  // namespace

bool CopyRequestBlock(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, BlockLayout& layout) {
  layout.records.clear();
  const std::size_t limit = std::min({source.size(), target.size(), kBlockLimit});
  std::size_t position = 0;
  for (;;) {
    if (limit < 4 || position > limit - 4) return false;
    const std::uint32_t idField = load(&source[position]);
    store(&target[position], idField);
    const auto id = static_cast<std::uint16_t>(idField & 0xFFFF);  // the high half is not looked at
    if (id == kEndId) {
      layout.endMark = static_cast<std::uint32_t>(position);
      return true;
    }
    const std::size_t header = headerBytes(id);
    if (header == 0 || header > limit - position) return false;
    for (std::size_t field = 4; field < header; field += 4) {
      store(&target[position + field], load(&source[position + field]));
    }
    const std::uint32_t size = load(&target[position + 8]);  // the value just copied, not the source's
    const std::size_t data = position + header;
    if (size > limit - data) return false;
    std::memcpy(&target[data], &source[data], size);
    layout.records.push_back({static_cast<std::uint32_t>(position), id, size});
    position = data + size;
  }
}

bool CopyReadResults(std::span<const std::uint8_t> returned, const BlockLayout& layout,
                     std::span<std::uint8_t> target) {
  // The layout was checked against the memory it came from; the module's memory
  // and the program's are at least as large as the block, or nothing is copied.
  if (layout.blockBytes() > returned.size() || layout.blockBytes() > target.size()) return false;
  for (const BlockLayout::Record& record : layout.records) {
    const std::uint32_t id = load(&returned[record.position]) & 0xFFFF;
    const std::uint32_t size = load(&returned[record.position + 8]);
    if (id != record.id || size != record.size) return false;
  }
  if ((load(&returned[layout.endMark]) & 0xFFFF) != kEndId) return false;
  for (const BlockLayout::Record& record : layout.records) {
    if (record.id != kReadId || record.size == 0) continue;
    const std::size_t data = record.position + kReadHeader;
    std::memcpy(&target[data], &returned[data], record.size);
  }
  return true;
}

}  // namespace veltrim::relay
