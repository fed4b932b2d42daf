#pragma once
// The engine levers: throttle, propeller, mixture and magneto of one engine or of
// every engine of the aircraft. Each assignment encodes the value and writes it at
// once (one exchange per engine written).
#include <cstdint>

#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {

class EngineWriter : public OffsetWriter {
 public:
  // engineCount: the aircraft's engine count as the last state read left it;
  // the all-engine members write that many engine blocks.
  EngineWriter(ModuleLink& link, const std::int16_t& engineCount) : OffsetWriter(link), engineCount_(engineCount) {}

  // Engine blocks: engine n (1 to 4) has its levers at these offsets + (n - 1) * 0x98.
  static constexpr std::int32_t kThrottleOffset = 0x088C;
  static constexpr std::int32_t kPropellerOffset = 0x088E;
  static constexpr std::int32_t kMixtureOffset = 0x0890;
  static constexpr std::int32_t kMagnetoOffset = 0x0892;
  static constexpr std::int32_t kEngineBlockStride = 0x98;
  static constexpr int kEngineBlocks = 4;

  // The throttle word of a lever position in percent (negative: reverse).
  static std::int32_t ThrottleWord(float percent);
  // How many engine blocks the all-engine members write: the aircraft's engine
  // count, but never past the four blocks the simulator has.
  // How many engine blocks the all-engine members write for an engine count: the
  // simulator has four; a count above four must not run into the next offsets.
  static int EnginesToWrite(std::int16_t engineCount);
  // Offset of a lever of engine index (0-based).
  static std::int32_t EngineOffset(std::int32_t engine1Offset, int index) {
    return engine1Offset + index * kEngineBlockStride;
  }

  void Throttle(std::int16_t Idx, float value);
  void SetThrottles(float value);
  void PropAdvance(std::int16_t Idx, float value);
  void SetPropAdvanceAll(float value);
  void Mixture(std::int16_t Idx, float value);
  void SetMixtureAll(float value);
  void Magneto(std::int16_t Idx, float value);
  void SetMagnetoAll(float value);

 private:
  const std::int16_t& engineCount_;
};

}  // namespace veltrim::simlink
