#include "simlink/OffsetWrites.h"

#include "base/NumericRules.h"
#include "simlink/ModuleLink.h"

namespace veltrim::simlink {

void OffsetWriter::WriteByteField(std::int32_t offset, double value) const {
  const std::uint8_t field = num::toByte(value);
  std::int32_t result = 0;
  link_.WriteOffsetByte(offset, 1, field, result);
}

void OffsetWriter::WriteIntegerField(std::int32_t offset, double value) const {
  const std::int16_t field = num::toInteger(value);
  std::int32_t result = 0;
  link_.WriteOffsetInteger(offset, 2, field, result);
}

void OffsetWriter::WriteLongField(std::int32_t offset, double value) const {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = 0;
  link_.WriteOffsetLong(offset, 4, field, result);
}

void OffsetWriter::WriteLowWordField(std::int32_t offset, double value) const {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = 0;
  link_.WriteOffsetLong(offset, 2, field, result);
}

void OffsetWriter::WriteDoubleField(std::int32_t offset, double value) const {
  std::int32_t result = 0;
  link_.WriteOffsetDouble(offset, 8, value, result);
}

std::int32_t OffsetWriter::QueueLongField(std::int32_t offset, std::int32_t size, double value) const {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = IPC_OK;
  link_.QueueOffsetWrite(offset, size, field, result);
  return result;
}

}  // namespace veltrim::simlink
