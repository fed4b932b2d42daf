#pragma once
// Simulator options and switches: pause, lights, pitot heat, GPS, the altimeter
// setting, slew, the flight director, battery, avionics and autofeather. Each
// assignment encodes the value and writes it at once with one exchange.
#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {

class OptionsWriter : public OffsetWriter {
 public:
  using OffsetWriter::OffsetWriter;

  void FSPaused(float value);
  void NavLights(float value);
  void FSStrobeLights(float value);
  void FSLandingLights(float value);
  void FSPitotHeat(float value);
  void FSGpsSwitch(float value);
  void AltSet(float hectopascal);
  void FSSlew(float value);
  void FDirActive(float value);
  // At the link's battery-switch offset (settable in the offsets file).
  void Battery(float value);
  void Avionics(float value);
  void Autofeather(float value);
};

}  // namespace veltrim::simlink
