/*
 * Writes each engine's throttle, propeller, mixture and magneto fields through the offset-write
 * helpers. Methods taking Idx address one engine block, checked by EngineIndex; the other setters
 * loop over the blocks EnginesToWrite allows. Lever percentages are scaled so 100 % is 16383, and
 * only the throttle wraps negative values into the reverse range.
 */
#include "simlink/clsEng.h"

#include <algorithm>

#include "frame/NumericRules.h"
#include "simlink/OffsetWrites.h"
#include "simlink/WriterInstance.h"
#include "state/AircraftState.h"

namespace veltrim::simlink {
namespace {

constexpr double kPercentToLever = 163.83;  // 100 % is 16383

// The block index of engine Idx. An index that names no engine block would write
// into unrelated offsets, so it is refused before anything is written.
int EngineIndex(std::int16_t Idx) {
  if (Idx < 1 || Idx > clsEng::kEngineBlocks) num::raise(num::ErrorCode::SubscriptOutOfRange);
  // Idx counts from 1, so engine 1 is block 0.
  return Idx - 1;
}

double LeverWord(float percent) { return static_cast<double>(percent) * kPercentToLever; }

}  // namespace

std::int32_t clsEng::ThrottleWord(float percent) {
  // -100 % scales to -16383, which the wrap below turns into 49152.
  std::int32_t word = num::toLong(LeverWord(percent));
  // Reverse thrust: the simulator's word for -t % is 65535 - t (not 65536 - t).
  if (word < 0) word += 65535;
  return word;
}

int clsEng::EnginesToWrite() {
  // A negative engine count gives 0, so the loops write nothing; a larger count is cut to the
  // blocks that exist.
  return std::clamp<int>(state::Aircraft().EngineCount, 0, kEngineBlocks);
}

void clsEng::Throttle(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  WriteLowWordField(EngineOffset(kThrottleOffset, index), ThrottleWord(value));
}

void clsEng::SetThrottles(float value) {
  for (int index = 0; index < EnginesToWrite(); ++index)
    WriteLowWordField(EngineOffset(kThrottleOffset, index), ThrottleWord(value));
}

void clsEng::PropAdvance(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  // Propeller and mixture send the scaled value without ThrottleWord's reverse wrap.
  WriteLowWordField(EngineOffset(kPropellerOffset, index), LeverWord(value));
}

void clsEng::SetPropAdvanceAll(float value) {
  for (int index = 0; index < EnginesToWrite(); ++index)
    WriteLowWordField(EngineOffset(kPropellerOffset, index), LeverWord(value));
}

void clsEng::Mixture(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  WriteLowWordField(EngineOffset(kMixtureOffset, index), LeverWord(value));
}

void clsEng::SetMixtureAll(float value) {
  for (int index = 0; index < EnginesToWrite(); ++index)
    WriteLowWordField(EngineOffset(kMixtureOffset, index), LeverWord(value));
}

void clsEng::Magneto(std::int16_t Idx, float value) {
  const int index = EngineIndex(Idx);
  WriteByteField(EngineOffset(kMagnetoOffset, index), value);
}

void clsEng::SetMagnetoAll(float value) {
  for (int index = 0; index < EnginesToWrite(); ++index)
    WriteByteField(EngineOffset(kMagnetoOffset, index), value);
}

// ReleaseEngineWriter drops the shared writer; the next EngineWriter call builds a fresh one.
clsEng& EngineWriter() { return WriterInstance<clsEng>(); }
void ReleaseEngineWriter() { ReleaseWriterInstance<clsEng>(); }

}  // namespace veltrim::simlink
