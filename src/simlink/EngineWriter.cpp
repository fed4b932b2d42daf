/*
 * Encodes engine lever positions and writes them into the engine blocks, one exchange per engine.
 * The single-engine members take a 1-based Idx and check it through EngineIndex before anything is
 * written. The all-engine members write EnginesToWrite(engineCount_) blocks, reading the
 * referenced count at each call, so a count of 0 or less writes nothing.
 */
#include "simlink/EngineWriter.h"

#include <algorithm>

#include "base/NumericRules.h"
#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {
namespace {

constexpr double kPercentToLever = 163.83;  // 100 % is 16383

// The block index of engine Idx. An index that names no engine block would write
// into unrelated offsets, so it is refused before anything is written.
int EngineIndex(std::int16_t Idx) {
  // num::raise runs before any offset is computed, so an Idx of 0 or 5 writes nothing at all.
  if (Idx < 1 || Idx > EngineWriter::kEngineBlocks) num::raise(num::ErrorCode::SubscriptOutOfRange);
  return Idx - 1;
}

// For example, 50 % gives 8191.5; WriteLowWordField receives the value as a double.
double LeverWord(float percent) { return static_cast<double>(percent) * kPercentToLever; }

}  // namespace

std::int32_t EngineWriter::ThrottleWord(float percent) {
  std::int32_t word = num::toLong(LeverWord(percent));
  // Reverse thrust: the simulator's word for -t % is 65535 - t (not 65536 - t).
  if (word < 0) word += 65535;
  return word;
}

// A count of 6 gives 4, and a negative count gives 0.
int EngineWriter::EnginesToWrite(std::int16_t engineCount) { return std::clamp<int>(engineCount, 0, kEngineBlocks); }

void EngineWriter::Throttle(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  // For example, Idx 3 gives index 2, and 0x088C + 2 * 0x98 = 0x09BC.
  WriteLowWordField(EngineOffset(kThrottleOffset, index), ThrottleWord(value));
}

void EngineWriter::SetThrottles(float value) {
  for (int index = 0; index < EnginesToWrite(engineCount_); ++index)
    WriteLowWordField(EngineOffset(kThrottleOffset, index), ThrottleWord(value));
}

void EngineWriter::PropAdvance(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  WriteLowWordField(EngineOffset(kPropellerOffset, index), LeverWord(value));
}

void EngineWriter::SetPropAdvanceAll(float value) {
  for (int index = 0; index < EnginesToWrite(engineCount_); ++index)
    WriteLowWordField(EngineOffset(kPropellerOffset, index), LeverWord(value));
}

void EngineWriter::Mixture(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  WriteLowWordField(EngineOffset(kMixtureOffset, index), LeverWord(value));
}

void EngineWriter::SetMixtureAll(float value) {
  for (int index = 0; index < EnginesToWrite(engineCount_); ++index)
    WriteLowWordField(EngineOffset(kMixtureOffset, index), LeverWord(value));
}

void EngineWriter::Magneto(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  // The value is written as a byte, with no scaling, unlike the lever words.
  WriteByteField(EngineOffset(kMagnetoOffset, index), value);
}

void EngineWriter::SetMagnetoAll(float value) {
  for (int index = 0; index < EnginesToWrite(engineCount_); ++index)
    WriteByteField(EngineOffset(kMagnetoOffset, index), value);
}

}  // namespace veltrim::simlink
