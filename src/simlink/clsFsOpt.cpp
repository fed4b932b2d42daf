/*
 * Writes single simulator switches and settings, each method sending its value to one offset: byte
 * fields at fixed offsets, except the altimeter setting, a low-word field, and the battery, whose
 * offset comes from the link.
 */
#include "simlink/clsFsOpt.h"

#include "simlink/OffsetWrites.h"
#include "simlink/WriterInstance.h"
#include "simlink/clsFSUIPC.h"

namespace veltrim::simlink {
void clsFsOpt::FSPaused(float value) { WriteByteField(0x0264, value); }
void clsFsOpt::NavLights(float value) { WriteByteField(0x0280, value); }
void clsFsOpt::FSStrobeLights(float value) { WriteByteField(0x0281, value); }
void clsFsOpt::FSLandingLights(float value) { WriteByteField(0x028C, value); }
void clsFsOpt::FSPitotHeat(float value) { WriteByteField(0x029C, value); }
void clsFsOpt::FSGpsSwitch(float value) { WriteByteField(0x132C, value); }
// The simulator keeps the setting in sixteenths of a hectopascal.
void clsFsOpt::AltSet(float hectopascal) { WriteLowWordField(0x0330, hectopascal * 16.0); }
void clsFsOpt::FSSlew(float value) { WriteByteField(0x05DC, value); }
void clsFsOpt::FDirActive(float value) { WriteByteField(0x2EE0, value); }
// The offset is read from the link at each call, so a change made through Offset_MainBattery
// applies to the next write.
void clsFsOpt::Battery(float value) { WriteByteField(SimLink().Offset_MainBattery(), value); }
void clsFsOpt::Avionics(float value) { WriteByteField(0x2E80, value); }
void clsFsOpt::Autofeather(float value) { WriteByteField(0x2E88, value); }

clsFsOpt& OptionsWriter() { return WriterInstance<clsFsOpt>(); }
void ReleaseOptionsWriter() { ReleaseWriterInstance<clsFsOpt>(); }

}  // namespace veltrim::simlink
