// The walk of a request block that every party to the module's protocol uses, over
// any bytes in a memory of any size: it reads nothing outside the memory or past
// 0x7F00 bytes, visits records that follow each other without gaps, and a block it
// takes whole is one that the client's room check would have let in and that
// writing its heads back gives byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "simlink/protocol/RequestBlock.h"

namespace {

using namespace veltrim::simlink;

void check(bool holds) {
  if (!holds) std::abort();
}

struct Visited {
  std::size_t position;
  RecordHead head;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto memorySize = input.ConsumeIntegralInRange<std::size_t>(0, 0x8100);
  std::vector<std::uint8_t> memory = input.ConsumeRemainingBytes<std::uint8_t>();
  memory.resize(memorySize);  // exactly its size, so that a read past it is caught
  const std::size_t limit = std::min(memorySize, kRequestBlockLimit);

  std::vector<Visited> visited;
  const auto endMark = WalkRequestBlock(memory, [&](std::size_t position, const RecordHead& head) {
    check(position == (visited.empty() ? 0 : visited.back().head.next(visited.back().position)));
    check(head.id() == kEndRecord || head.next(position) <= limit);
    visited.push_back({position, head});
    return true;
  });
  if (!endMark) {
    check(visited.empty() || visited.back().head.id() != kEndRecord);
    return 0;
  }
  check(*endMark + kEndMarkBytes <= limit && visited.back().position == *endMark);

  std::vector<std::uint8_t> rebuilt(*endMark + kEndMarkBytes);
  for (const Visited& record : visited) {
    const RecordHead& head = record.head;
    if (head.id() != kEndRecord) check(RecordFits(record.position, HeadBytes(head.id()), head.size));
    WriteRecordHead(rebuilt.data() + record.position, head);
    const std::size_t dataAt = record.position + HeadBytes(head.id());
    if (head.size != 0) std::memcpy(rebuilt.data() + dataAt, memory.data() + dataAt, head.size);
  }
  check(std::memcmp(rebuilt.data(), memory.data(), rebuilt.size()) == 0);
  return 0;
}
