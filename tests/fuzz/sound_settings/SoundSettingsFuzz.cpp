// "sound.cfg": read into the start values or refused with a std::exception, which
// the start-up reports as a settings error.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdexcept>

#include "FuzzSupport.h"
#include "sound/SoundSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  FuzzedDataProvider input(data, size);
  // The byte that once chose a regional separator: the file reads "." under any,
  // and the corpus keeps its meaning.
  input.ConsumeBool();
  const bool aircraftSoundOn = input.ConsumeBool();
  static const std::string file = fuzz::ScratchFile("sound.cfg");
  fuzz::WriteFile(file, input.ConsumeRemainingBytesAsString());
  state::StartValues start;
  start.SoundParamIndex = 1;
  try {
    sound::ReadSoundSettings(file, aircraftSoundOn, start);
  } catch (const std::exception&) {
  }
  return 0;
}
