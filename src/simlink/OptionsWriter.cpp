/*
 * Maps each option setter to one fixed offset and one encoding, mostly a single byte, and writes
 * and exchanges it at once through the inherited helpers.
 */
#include "simlink/OptionsWriter.h"

#include "simlink/ModuleLink.h"
#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {
void OptionsWriter::FSPaused(float value) { WriteByteField(0x0264, value); }
void OptionsWriter::NavLights(float value) { WriteByteField(0x0280, value); }
void OptionsWriter::FSStrobeLights(float value) { WriteByteField(0x0281, value); }
void OptionsWriter::FSLandingLights(float value) { WriteByteField(0x028C, value); }
void OptionsWriter::FSPitotHeat(float value) { WriteByteField(0x029C, value); }
void OptionsWriter::FSGpsSwitch(float value) { WriteByteField(0x132C, value); }
// The simulator keeps the setting in sixteenths of a hectopascal.
void OptionsWriter::AltSet(float hectopascal) { WriteLowWordField(0x0330, hectopascal * 16.0); }
void OptionsWriter::FSSlew(float value) { WriteByteField(0x05DC, value); }
void OptionsWriter::FDirActive(float value) { WriteByteField(0x2EE0, value); }
// The link is asked for the offset on every call, so a changed Offset_MainBattery takes effect
// from the next write.
void OptionsWriter::Battery(float value) { WriteByteField(link().Offset_MainBattery(), value); }
void OptionsWriter::Avionics(float value) { WriteByteField(0x2E80, value); }
void OptionsWriter::Autofeather(float value) { WriteByteField(0x2E88, value); }

}  // namespace veltrim::simlink
