#include "state/FsSnapshot.h"

#include "base/NumericRules.h"
#include "base/TextHelpers.h"

namespace veltrim::state {
namespace {

template <typename T>
T at(const std::vector<T>& buffer, std::size_t index) {
  if (index >= buffer.size()) num::raise(num::ErrorCode::SubscriptOutOfRange);
  return buffer[index];
}

bool within(std::uint32_t offset, std::uint32_t first, std::uint32_t count) {
  return offset >= first && offset - first < count;
}

}  // namespace

std::uint8_t FsSnapshot::byte(std::uint32_t offset) const {
  if (within(offset, kSharedBlockOffset, kSharedBlockBytes)) {
    return at(shared_, offset - kSharedBlockOffset + 1);
  }
  if (within(offset, kRadio3100Offset, kRadio3100Bytes)) {
    return at(buffers_.Radio3100Bytes, offset - kRadio3100Offset + 1);
  }
  if (within(offset, kAircraftPathOffset, kAircraftPathBytes)) {
    return at(buffers_.AircraftPathBytes, offset - kAircraftPathOffset + 1);
  }
  if (within(offset, kFlapIncrementOffset, kMiscBytes)) {
    return at(buffers_.MiscBytes, offset - kFlapIncrementOffset + 1);
  }
  num::raise(num::ErrorCode::SubscriptOutOfRange);
}

std::int16_t FsSnapshot::bcd(std::uint32_t offset) const { return base::BcdToDecimal(byte(offset)); }

float FsSnapshot::bcdFrequency(std::uint32_t lowByteOffset) const {
  return num::toSingle(100.0 + bcd(lowByteOffset + 1) + bcd(lowByteOffset) / 100.0);
}

double FsSnapshot::blockDouble(std::size_t index) const { return at(buffers_.BlockDoubles, index); }

std::int32_t FsSnapshot::switchLong(std::size_t index) const { return at(buffers_.SwitchLongs, index); }

std::uint32_t FsSnapshot::apHeadingWord() const {
  return at(buffers_.ConfiguredOffsetBytes, 1) + 256u * at(buffers_.ConfiguredOffsetBytes, 2);
}

}  // namespace veltrim::state
