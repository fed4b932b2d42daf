// The relay's copy of a block from the program's memory into the module's and of
// the read data back: whatever either side leaves in its memory, nothing is read
// or written outside the two memories (each exactly its size here), a block that
// goes out is the program's block byte for byte, and what comes back lands only in
// the data of read records, or nowhere.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "RelayBlock.h"

namespace {

using veltrim::relay::BlockLayout;

void check(bool holds) {
  if (!holds) std::abort();
}

// True for the bytes of a read record's data in layout.
std::vector<bool> readData(const BlockLayout& layout, std::size_t size) {
  std::vector<bool> inRead(size, false);
  for (const BlockLayout::Record& record : layout.records) {
    if (record.id != 1) continue;
    for (std::size_t i = 0; i < record.size; ++i) inRead[record.position + 16 + i] = true;
  }
  return inRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto programSize = input.ConsumeIntegralInRange<std::size_t>(0, 0x8100);
  const auto moduleSize = input.ConsumeIntegralInRange<std::size_t>(0, 0x8100);
  std::vector<std::uint8_t> program =
      input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, programSize));
  program.resize(programSize);
  std::vector<std::uint8_t> module(moduleSize, 0xA5);

  BlockLayout layout;
  if (!veltrim::relay::CopyRequestBlock(program, module, layout)) return 0;
  const std::size_t block = layout.blockBytes();
  check(block <= 0x7F00 && block <= program.size() && block <= module.size());
  check(std::memcmp(program.data(), module.data(), block) == 0);

  // The module's answer: any bytes anywhere in its memory.
  while (input.remaining_bytes() >= 3 && !module.empty()) {
    const auto at = input.ConsumeIntegralInRange<std::size_t>(0, module.size() - 1);
    module[at] = input.ConsumeIntegral<std::uint8_t>();
  }
  const std::vector<std::uint8_t> before = program;
  if (!veltrim::relay::CopyReadResults(module, layout, program)) {
    check(program == before);
    return 0;
  }
  const std::vector<bool> inRead = readData(layout, program.size());
  for (std::size_t i = 0; i < program.size(); ++i) {
    check(inRead[i] ? program[i] == module[i] : program[i] == before[i]);
  }
  return 0;
}
