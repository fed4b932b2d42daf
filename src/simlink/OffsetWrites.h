#pragma once
// The few ways a writer puts one encoded value into the simulator: convert it to
// its field (through the numeric rules, so an overflow leaves before anything is
// queued), then one write record and one exchange through SimLink. Link failures
// are the link's to report.
#include <cstdint>

namespace veltrim::simlink {

// value as an unsigned byte.
void WriteByteField(std::int32_t offset, double value);
// value as a signed 16-bit field.
void WriteIntegerField(std::int32_t offset, double value);
// value as a signed 32-bit number, all four bytes.
void WriteLongField(std::int32_t offset, double value);
// value as a signed 32-bit number, of which only the two low bytes are written
// (so results 65536 apart land as the same word).
void WriteLowWordField(std::int32_t offset, double value);
// value as a 64-bit real.
void WriteDoubleField(std::int32_t offset, double value);

// Queued only, for a later SimLink().BatchProcess.
void QueueLongField(std::int32_t offset, std::int32_t size, double value);

}  // namespace veltrim::simlink
