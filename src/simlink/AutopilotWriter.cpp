#include "simlink/AutopilotWriter.h"

#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {
namespace {
constexpr double kDegreesToHeadingUnits = 182.044444444444;  // 65536 per turn
constexpr double kFeetToAltitudeUnits = 19975.372161;        // metres x 65536
}  // namespace

void AutopilotWriter::apMaster(float value) { WriteByteField(0x07BC, value); }
void AutopilotWriter::apWingLeveller(float value) { WriteByteField(0x07C0, value); }
void AutopilotWriter::apNav1Hold(float value) { WriteByteField(0x07C4, value); }
void AutopilotWriter::apHeadingHold(float value) { WriteByteField(0x07C8, value); }
// 360 degrees is a full turn, 65536, which lands as the word 0.
void AutopilotWriter::apHeading(float degrees) { WriteLowWordField(0x07CC, degrees * kDegreesToHeadingUnits); }
void AutopilotWriter::apAltitudeHold(float value) { WriteByteField(0x07D0, value); }
void AutopilotWriter::apAltitude(float feet) { WriteLongField(0x07D4, feet * kFeetToAltitudeUnits); }
void AutopilotWriter::apAttitudeHold(float value) { WriteByteField(0x07D8, value); }
void AutopilotWriter::apAirspeedHold(float value) { WriteByteField(0x07DC, value); }
void AutopilotWriter::apAirSpeed(float knots) { WriteLowWordField(0x07E2, knots); }
void AutopilotWriter::apMachNumberHold(float value) { WriteByteField(0x07E4, value); }
void AutopilotWriter::ApMachNumber(float mach) { WriteLowWordField(0x07E8, mach * kMachToUnits); }

// The simulator's word for a descent of r feet per minute is 65535 - r (one less
// than the two's complement).
void AutopilotWriter::apVertSpeed(float feetPerMinute) {
  const double rate = feetPerMinute < 0.0f ? feetPerMinute + 65535.0 : feetPerMinute;
  WriteLowWordField(0x07F2, rate);
}

void AutopilotWriter::apGlideslopeHold(float value) { WriteByteField(0x07FC, value); }
void AutopilotWriter::apLocalizerHold(float value) { WriteByteField(0x0800, value); }
void AutopilotWriter::apBackCourseHold(float value) { WriteByteField(0x0804, value); }
void AutopilotWriter::apYawDamper(float value) { WriteByteField(0x0808, value); }
void AutopilotWriter::apToGa(float value) { WriteByteField(0x080C, value); }
void AutopilotWriter::apAutoThrottle(float value) { WriteByteField(0x0810, value); }

void AutopilotWriter::apMcpModes(std::int16_t ii, std::int16_t value) {
  if (writeOffsets_ < 1 || ii < 1 || ii > kPanelButtons) return;
  const std::int32_t offset = PanelButtonOffset(ii);
  // An offset the offsets file never gave stays 0, and offset 0 is no panel
  // button: writing there would hit an unrelated simulator value.
  if (offset == 0) return;
  WriteByteField(offset, value);
}

void AutopilotWriter::StartFresh(bool writeMcpOffsets) {
  panelButtons_ = {};
  writeOffsets_ = writeMcpOffsets ? 1 : 0;
}

}  // namespace veltrim::simlink
