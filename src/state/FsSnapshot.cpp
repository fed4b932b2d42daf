/*
 * Finds a simulator offset in whichever bulk-read buffer covers it, then reads bytes,
 * zero-terminated text and BCD values from there, and doubles and longs by index. place tries the
 * shared block, Radio3100Bytes, AircraftPathBytes and MiscBytes in turn, and elements count from
 * 1. An offset outside all of them raises SubscriptOutOfRange, as does any element past a buffer's
 * end, and either failure fails the calling decode step.
 */
#include "state/FsSnapshot.h"

#include <cstring>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"

namespace veltrim::state {
namespace {

template <typename T>
T at(const std::vector<T>& buffer, std::size_t index) {
  if (index >= buffer.size()) num::raise(num::ErrorCode::SubscriptOutOfRange);
  return buffer[index];
}

// first is included and first + count excluded; offset - first is only taken once offset >= first,
// so the unsigned subtraction cannot wrap.
bool within(std::uint32_t offset, std::uint32_t first, std::uint32_t count) {
  return offset >= first && offset - first < count;
}

}  // namespace

FsSnapshot::Place FsSnapshot::place(std::uint32_t offset) const {
  // An offset equal to a block's first offset gives element 1.
  if (within(offset, kSharedBlockOffset, kSharedBlockBytes)) return {shared_, offset - kSharedBlockOffset + 1};
  if (within(offset, kRadio3100Offset, kRadio3100Bytes)) {
    return {buffers_.Radio3100Bytes, offset - kRadio3100Offset + 1};
  }
  if (within(offset, kAircraftPathOffset, kAircraftPathBytes)) {
    return {buffers_.AircraftPathBytes, offset - kAircraftPathOffset + 1};
  }
  if (within(offset, kFlapIncrementOffset, kMiscBytes)) return {buffers_.MiscBytes, offset - kFlapIncrementOffset + 1};
  num::raise(num::ErrorCode::SubscriptOutOfRange);
}

std::uint8_t FsSnapshot::placedByte(std::uint32_t offset) const {
  const Place where = place(offset);
  return at(where.buffer, where.element);
}

std::string_view FsSnapshot::text(std::uint32_t offset, std::uint32_t maxBytes) const {
  const Place where = place(offset);
  // All maxBytes bytes must be present, even when a zero byte ends the text sooner.
  if (where.element + maxBytes > where.buffer.size()) num::raise(num::ErrorCode::SubscriptOutOfRange);
  const char* first = reinterpret_cast<const char*>(where.buffer.data() + where.element);
  const void* end = std::memchr(first, 0, maxBytes);
  return {first, end == nullptr ? maxBytes : static_cast<std::size_t>(static_cast<const char*>(end) - first)};
}

std::int16_t FsSnapshot::bcd(std::uint32_t offset) const { return base::BcdToDecimal(byte(offset)); }

// A low byte of 0x45 and a high byte of 0x18 give 100 + 18 + 0.45 = 118.45.
float FsSnapshot::bcdFrequency(std::uint32_t lowByteOffset) const {
  return num::toSingle(100.0 + bcd(lowByteOffset + 1) + bcd(lowByteOffset) / 100.0);
}

double FsSnapshot::blockDouble(std::size_t index) const { return at(buffers_.BlockDoubles, index); }

std::int32_t FsSnapshot::switchLong(std::size_t index) const { return at(buffers_.SwitchLongs, index); }

std::uint32_t FsSnapshot::apHeadingWord() const {
  return at(buffers_.ConfiguredOffsetBytes, 1) + 256u * at(buffers_.ConfiguredOffsetBytes, 2);
}

}  // namespace veltrim::state
