/*
 * Each protected writer first converts the double through the numeric rules, so a conversion
 * failure leaves before the link sees anything. It then hands the field, with a fixed size, to the
 * link. The immediate writes pass the link's result to LeftToTheLink, which ignores it. Only
 * QueueLongField returns the result, leaving the exchange to a later BatchProcess.
 */
#include "simlink/OffsetWrites.h"

#include "base/NumericRules.h"
#include "simlink/ModuleLink.h"

namespace veltrim::simlink {

void OffsetWriter::WriteByteField(std::int32_t offset, double value) const {
  const std::uint8_t field = num::toByte(value);
  LeftToTheLink(link_.WriteOffsetByte(offset, 1, field));
}

void OffsetWriter::WriteIntegerField(std::int32_t offset, double value) const {
  const std::int16_t field = num::toInteger(value);
  LeftToTheLink(link_.WriteOffsetInteger(offset, 2, field));
}

void OffsetWriter::WriteLongField(std::int32_t offset, double value) const {
  const std::int32_t field = num::toLong(value);
  LeftToTheLink(link_.WriteOffsetLong(offset, 4, field));
}

void OffsetWriter::WriteLowWordField(std::int32_t offset, double value) const {
  const std::int32_t field = num::toLong(value);
  LeftToTheLink(link_.WriteOffsetLong(offset, 2, field));
}

void OffsetWriter::WriteDoubleField(std::int32_t offset, double value) const {
  LeftToTheLink(link_.WriteOffsetDouble(offset, 8, value));
}

LinkResult OffsetWriter::QueueLongField(std::int32_t offset, std::int32_t size, double value) const {
  const std::int32_t field = num::toLong(value);
  return link_.QueueOffsetWrite(offset, size, field);
}

}  // namespace veltrim::simlink
