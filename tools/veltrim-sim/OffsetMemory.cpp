#include "OffsetMemory.h"

#include <cstdio>
#include <cstring>

namespace veltrim::sim {

void OffsetMemory::store(std::uint32_t offset, const std::uint8_t* data, std::size_t size) {
  if (size != 0) std::memcpy(bytes_.data() + offset, data, size);
}

void OffsetMemory::load(std::uint32_t offset, std::uint8_t* out, std::size_t size) const {
  if (size != 0) std::memcpy(out, bytes_.data() + offset, size);
}

void OffsetMemory::clientWrite(std::uint32_t offset, const std::uint8_t* data, std::size_t size) {
  // The client-version field of the handshake is taken but not stored: it shares
  // its bytes with the upper half of the simulator word, which must keep its mark
  // for the next client's handshake.
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t at = offset + static_cast<std::uint32_t>(i);
    if (at < kClientVersionOffset || at >= kClientVersionOffset + 2) store(at, data + i, 1);
  }
  if (!journal_.isOpen() || size == 0) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Small writes are formatted on the stack; a whole block (up to 0x7F00 bytes)
  // gets a line of its own size.
  char head[32];
  const int headLength = std::snprintf(head, sizeof head, "0x%04X %zu ", static_cast<unsigned>(offset), size);
  char small[256];
  const std::size_t length = static_cast<std::size_t>(headLength) + 2 * size + 1;
  char* line = length <= sizeof small ? small : new char[length];
  std::memcpy(line, head, static_cast<std::size_t>(headLength));
  char* at = line + headLength;
  for (std::size_t i = 0; i < size; ++i) {
    *at++ = kHex[data[i] >> 4];
    *at++ = kHex[data[i] & 15];
  }
  *at = '\n';
  journal_.append(line, length);
  if (line != small) delete[] line;
}

}  // namespace veltrim::sim
