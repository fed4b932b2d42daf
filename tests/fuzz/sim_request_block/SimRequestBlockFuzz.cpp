// The stand-in's walk of a client's request block, over a mapping of any size.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "OffsetMemory.h"
#include "RequestBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  static sim::OffsetMemory memory;
  std::vector<std::uint8_t> block(data, data + size);
  sim::ServeRequestBlock(memory, block.data(), block.size());
  return 0;
}
