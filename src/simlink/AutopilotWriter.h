#pragma once
// The autopilot: holds, targets, and the 22 panel buttons of an add-on aircraft
// whose offsets come from the offsets file. Each assignment encodes the value and
// writes it at once with one exchange. The panel buttons are written only when
// "&Write MCP offsets" was checked when the writer was created.
#include <array>
#include <cstdint>

#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {

class AutopilotWriter : public OffsetWriter {
 public:
  using OffsetWriter::OffsetWriter;

  static constexpr int kPanelButtons = 22;
  // The Mach hold's target field holds Mach x this (read back the same way).
  static constexpr double kMachToUnits = 65500.0;

  void apMaster(float value);
  void apWingLeveller(float value);
  void apNav1Hold(float value);
  void apHeadingHold(float value);
  void apHeading(float degrees);
  void apAltitudeHold(float value);
  void apAltitude(float feet);
  void apAttitudeHold(float value);
  void apAirspeedHold(float value);
  void apAirSpeed(float knots);
  void apMachNumberHold(float value);
  void ApMachNumber(float mach);
  void apVertSpeed(float feetPerMinute);
  void apGlideslopeHold(float value);
  void apLocalizerHold(float value);
  void apBackCourseHold(float value);
  void apYawDamper(float value);
  void apToGa(float value);
  void apAutoThrottle(float value);

  // Panel button ii (1 to 22, in the order of the offsets below) := value as a
  // byte. Nothing happens while the switch is off, for any other index, or for a
  // button whose offset was never configured.
  void apMcpModes(std::int16_t ii, std::int16_t value);

  // The panel-button offsets (0: not configured).
  void Offset_LVLCH(std::int32_t offset) { panelButton(1) = offset; }
  void Offset_LNAV(std::int32_t offset) { panelButton(2) = offset; }
  void Offset_VNAV(std::int32_t offset) { panelButton(3) = offset; }
  void Offset_CMDL(std::int32_t offset) { panelButton(4) = offset; }
  void Offset_CMDR(std::int32_t offset) { panelButton(5) = offset; }
  void Offset_CWSL(std::int32_t offset) { panelButton(6) = offset; }
  void Offset_CWSR(std::int32_t offset) { panelButton(7) = offset; }
  void Offset_CO(std::int32_t offset) { panelButton(8) = offset; }
  void Offset_AT(std::int32_t offset) { panelButton(9) = offset; }
  void Offset_TOGA(std::int32_t offset) { panelButton(10) = offset; }
  void Offset_AP(std::int32_t offset) { panelButton(11) = offset; }
  void Offset_INTV(std::int32_t offset) { panelButton(12) = offset; }
  void Offset_EXEC(std::int32_t offset) { panelButton(13) = offset; }
  void Offset_HOLDIAS(std::int32_t offset) { panelButton(14) = offset; }
  void Offset_HOLDMACH(std::int32_t offset) { panelButton(15) = offset; }
  void Offset_HOLDALT(std::int32_t offset) { panelButton(16) = offset; }
  void Offset_HOLDHDG(std::int32_t offset) { panelButton(17) = offset; }
  void Offset_HOLDNAV1(std::int32_t offset) { panelButton(18) = offset; }
  void Offset_HOLDLOC(std::int32_t offset) { panelButton(19) = offset; }
  void Offset_HOLDGS(std::int32_t offset) { panelButton(20) = offset; }
  void Offset_HOLDVS(std::int32_t offset) { panelButton(21) = offset; }
  void Offset_HOLDN1(std::int32_t offset) { panelButton(22) = offset; }

  // Offset of panel button 1 to 22.
  std::int32_t PanelButtonOffset(int ii) const { return panelButtons_.at(static_cast<std::size_t>(ii - 1)); }

  // 1 or more: the panel buttons are written.
  // As a writer made anew at start: no panel-button offsets yet, and the
  // MCP-offsets switch as the menu shows it at that moment.
  void StartFresh(bool writeMcpOffsets);

  void Do_Write_Offsets(std::int32_t on) { writeOffsets_ = on; }
  std::int32_t Do_Write_Offsets() const { return writeOffsets_; }

 private:
  std::int32_t& panelButton(int ii) { return panelButtons_[static_cast<std::size_t>(ii - 1)]; }

  std::array<std::int32_t, kPanelButtons> panelButtons_{};
  std::int32_t writeOffsets_ = 0;
};

}  // namespace veltrim::simlink
