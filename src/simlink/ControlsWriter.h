#pragma once
// Flight controls, trims, brakes, spoilers, flaps, gear, the fuel tank selector,
// propeller synchronisation, and the aircraft's position, attitude and slew mode.
// Each assignment encodes the value and writes it at once (one exchange per
// offset); BatchWrite only queues, for one later link.BatchProcess.
#include <cstdint>

#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {

class ControlsWriter : public OffsetWriter {
 public:
  // engineCount: the aircraft's engine count as the last state read left it (the
  // batched throttle command writes that many engines).
  ControlsWriter(ModuleLink& link, const std::int16_t& engineCount) : OffsetWriter(link), engineCount_(engineCount) {}

  // The altitude field counts metres: feet / this (read back the same way).
  static constexpr double kFeetPerMetre = 3.28115;

  void ElevatorPosition(float value);
  void AileronPosition(float value);
  void RudderPosition(float value);
  // Accepted and ignored: the elevator trim has no writer.
  void TrimPosition(float value);
  void AileronTrim(float value);
  void RudderTrim(float value);
  void ApplyLeftBrake(float value);
  void ApplyRightBrake(float value);
  void ApplyBrakes(float value);  // left, then right: two exchanges
  void ApplyParkingBrake(float value);
  void ArmSpoiler(float value);
  void SpoilerPosition(float value);
  void FlapPosition(float value);
  void GearPosition(float value);
  void TankSelector(float value);
  void Crossfeed(float value);  // the same byte as the tank selector
  void PropSync(float value);

  // Position and attitude: degrees, feet, and the simulator's own speed units.
  // Longitude, pitch and bank take -180 up to, not including, +180.
  void acLat(float value);
  void acLon(float value);
  void acAlt(float value);
  void acHdg(float value);
  void acXSpd(float value);
  void acXGnd(float value);
  void acPch(float value);
  void acBnk(float value);
  void acSlew(float value);

  // Queues value for the server command id: 1049 every engine's throttle, 1200 to
  // 1207 latitude, longitude, altitude, heading, pitch, bank and the two speeds.
  // Any other id queues nothing. The link's result: Okay, or why it could not
  // queue a write (after its message box); the command's writes after that one
  // are not tried, so a full request block shows one box per command at most.
  LinkResult BatchWrite(std::int16_t id, float value);

 private:
  void WritePosition(int index, float value);

  const std::int16_t& engineCount_;
};

}  // namespace veltrim::simlink
