#include "simlink/OffsetWrites.h"

#include "frame/NumericRules.h"
#include "simlink/clsFSUIPC.h"

namespace veltrim::simlink {

void WriteByteField(std::int32_t offset, double value) {
  const std::uint8_t field = num::toByte(value);
  std::int32_t result = 0;
  SimLink().WriteOffsetByte(offset, 1, field, result);
}

void WriteIntegerField(std::int32_t offset, double value) {
  const std::int16_t field = num::toInteger(value);
  std::int32_t result = 0;
  SimLink().WriteOffsetInteger(offset, 2, field, result);
}

void WriteLongField(std::int32_t offset, double value) {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = 0;
  SimLink().WriteOffsetLong(offset, 4, field, result);
}

void WriteLowWordField(std::int32_t offset, double value) {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = 0;
  SimLink().WriteOffsetLong(offset, 2, field, result);
}

void WriteDoubleField(std::int32_t offset, double value) {
  std::int32_t result = 0;
  SimLink().WriteOffsetDouble(offset, 8, value, result);
}

void QueueLongField(std::int32_t offset, std::int32_t size, double value) {
  const std::int32_t field = num::toLong(value);
  std::int32_t result = 0;
  SimLink().QueueOffsetWrite(offset, size, field, result);
}

}  // namespace veltrim::simlink
