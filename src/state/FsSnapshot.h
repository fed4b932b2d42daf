#pragma once
// Reading a state snapshot by simulator offset: each offset is found in the buffer
// that the bulk read put it in. An offset that no buffer holds (or a buffer that
// is shorter than its layout) is an error of the step that reads it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "state/BulkStateReads.h"

namespace veltrim::state {

class FsSnapshot {
 public:
  // shared: the bytes from 0x0264, element 1 holding the first (the link's
  // SharedReadBuffer after a FSUIPC bulk read; empty after an X-Plane one).
  FsSnapshot(const std::vector<std::uint8_t>& shared, const BulkReadBuffers& buffers)
      : shared_(shared), buffers_(buffers) {}

  std::uint8_t byte(std::uint32_t offset) const {
    // Most of what a read decodes lies in the shared block: found at once.
    const std::uint32_t element = offset - kSharedBlockOffset + 1;
    if (offset >= kSharedBlockOffset && element <= kSharedBlockBytes && element < shared_.size()) {
      return shared_[element];
    }
    return placedByte(offset);
  }
  // The bytes from offset up to the first zero byte, at most maxBytes of them;
  // the maxBytes bytes must all lie in the buffer that holds offset.
  std::string_view text(std::uint32_t offset, std::uint32_t maxBytes) const;
  std::uint32_t word(std::uint32_t offset) const { return byte(offset) + 256u * byte(offset + 1); }
  std::uint32_t dword(std::uint32_t offset) const { return word(offset) + 65536u * word(offset + 2); }
  // The two packed decimal digits of the byte at offset.
  std::int16_t bcd(std::uint32_t offset) const;
  // A COM or NAV frequency in MHz from its two BCD bytes: the leading 1 is left
  // out, the high byte holds the units and tens above 100, the low byte the two
  // decimal places.
  float bcdFrequency(std::uint32_t lowByteOffset) const;

  double blockDouble(std::size_t element) const;
  std::int32_t switchLong(std::size_t element) const;
  // Low word of the four bytes read at the configured autopilot-heading offset.
  std::uint32_t apHeadingWord() const;

 private:
  struct Place {
    const std::vector<std::uint8_t>& buffer;
    std::size_t element;
  };
  Place place(std::uint32_t offset) const;
  std::uint8_t placedByte(std::uint32_t offset) const;

  const std::vector<std::uint8_t>& shared_;
  const BulkReadBuffers& buffers_;
};

}  // namespace veltrim::state
