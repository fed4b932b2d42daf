#include "RelayBlock.h"

#include <algorithm>
#include <cstring>

#include "simlink/protocol/RequestBlock.h"

namespace veltrim::relay {

using simlink::RecordHead;

bool CopyRequestBlock(std::span<const std::uint8_t> source, std::span<std::uint8_t> target, BlockLayout& layout) {
  layout.records.clear();
  // Each head is read once, and what is written to target is what was checked:
  // the program may change its memory at any moment.
  const auto copyRecord = [&](std::size_t position, const RecordHead& head) {
    simlink::WriteRecordHead(target.data() + position, head);
    if (head.id() == simlink::kEndRecord) return true;
    const std::size_t data = position + simlink::HeadBytes(head.id());
    std::memcpy(target.data() + data, source.data() + data, head.size);
    layout.records.push_back({static_cast<std::uint32_t>(position), head.id(), head.size});
    return true;
  };
  const auto endMark = simlink::WalkRequestBlock(source.first(std::min(source.size(), target.size())), copyRecord);
  if (!endMark) return false;
  layout.endMark = static_cast<std::uint32_t>(*endMark);
  return true;
}

bool CopyReadResults(std::span<const std::uint8_t> returned, const BlockLayout& layout,
                     std::span<std::uint8_t> target) {
  // The layout was checked against the memory it came from; the module's memory
  // and the program's are at least as large as the block, or nothing is copied.
  if (layout.blockBytes() > returned.size() || layout.blockBytes() > target.size()) return false;
  for (const BlockLayout::Record& record : layout.records) {
    const std::uint32_t id = simlink::LoadLong(&returned[record.position]) & 0xFFFF;
    const std::uint32_t size = simlink::LoadLong(&returned[record.position + 8]);
    if (id != record.id || size != record.size) return false;
  }
  if ((simlink::LoadLong(&returned[layout.endMark]) & 0xFFFF) != simlink::kEndRecord) return false;
  for (const BlockLayout::Record& record : layout.records) {
    if (record.id != simlink::kReadRecord || record.size == 0) continue;
    const std::size_t data = record.position + simlink::kReadHeadBytes;
    std::memcpy(&target[data], &returned[data], record.size);
  }
  return true;
}

}  // namespace veltrim::relay
