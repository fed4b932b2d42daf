#pragma once
// Simulator offsets as plain memory, laid out into the buffers of a FSUIPC bulk
// read the way the read fills them, so the decoders can be fed without a link.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "state/BulkStateReads.h"

namespace veltrim::test {

struct Poke {
  std::uint32_t offset;
  int size;  // 1, 2, 4 or 8 bytes, little-endian
  std::uint64_t value;
};

class SimMemory {
 public:
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x10000, 0);

  void put(const Poke& poke) {
    for (int i = 0; i < poke.size; ++i) bytes.at(poke.offset + i) = static_cast<std::uint8_t>(poke.value >> (8 * i));
  }
  void put(const std::vector<Poke>& pokes) {
    for (const Poke& poke : pokes) put(poke);
  }
  void putDouble(std::uint32_t offset, double value) { std::memcpy(&bytes.at(offset), &value, sizeof value); }
  void putText(std::uint32_t offset, std::string_view text) {
    std::memcpy(&bytes.at(offset), text.data(), text.size());
  }

  // The buffers after a bulk read of this memory (element 0 stays 0).
  void layOut(std::vector<std::uint8_t>& shared, state::BulkReadBuffers& buffers,
              std::uint32_t apHeadingOffset = 0x07CC, std::uint32_t batteryOffset = 0x281C) const {
    shared = from<std::uint8_t>(0x0264, 4352);
    buffers.ConfiguredOffsetBytes = from<std::uint8_t>(apHeadingOffset, 4);
    buffers.BlockDoubles.assign(49, 0.0);
    std::memcpy(&buffers.BlockDoubles[47], &bytes[0x2EB0], 8);
    std::memcpy(&buffers.BlockDoubles[48], &bytes[0x2EC0], 8);
    buffers.SwitchLongs.assign(5, 0);
    const std::uint32_t longs[] = {0x2EE0, batteryOffset, 0x2E80, 0x2E88};
    for (std::size_t i = 0; i < 4; ++i) std::memcpy(&buffers.SwitchLongs[i + 1], &bytes[longs[i]], 4);
    buffers.MiscBytes = from<std::uint8_t>(0x3BFA, 2);
    buffers.Radio3100Bytes = from<std::uint8_t>(0x3100, 37);
    buffers.AircraftPathBytes = from<std::uint8_t>(0x3C00, 256);
  }

 private:
  template <typename T>
  std::vector<T> from(std::uint32_t offset, std::size_t count) const {
    std::vector<T> buffer(count + 1, 0);
    std::memcpy(&buffer[1], &bytes.at(offset), count);
    return buffer;
  }
};

}  // namespace veltrim::test
