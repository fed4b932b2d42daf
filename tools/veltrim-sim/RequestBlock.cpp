#include "RequestBlock.h"

#include <span>

#include "simlink/protocol/RequestBlock.h"

namespace veltrim::sim {
namespace {

using simlink::RecordHead;

// A record whose offsets all lie within the memory (the end mark has none).
bool inMemory(std::size_t /*position*/, const RecordHead& head) {
  return head.id() == simlink::kEndRecord || OffsetMemory::fits(head.offset, head.size);
}

}  // namespace

bool ServeRequestBlock(OffsetMemory& memory, std::uint8_t* block, std::size_t mappingSize) {
  const std::span<const std::uint8_t> records(block, mappingSize);
  if (!simlink::WalkRequestBlock(records, inMemory)) return false;
  // Walked again as it is served: the client owns the memory and might change it
  // meanwhile.
  const auto serve = [&](std::size_t position, const RecordHead& head) {
    if (!inMemory(position, head)) return false;
    std::uint8_t* data = block + position + simlink::HeadBytes(head.id());
    if (head.id() == simlink::kReadRecord) {
      memory.load(head.offset, data, head.size);
    } else if (head.id() == simlink::kWriteRecord) {
      memory.clientWrite(head.offset, data, head.size);
    }
    return true;
  };
  return simlink::WalkRequestBlock(records, serve).has_value();
}

}  // namespace veltrim::sim
