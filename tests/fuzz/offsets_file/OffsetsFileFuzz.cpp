// The offsets file: whatever it holds is read or refused with an OffsetsFileError;
// any other exception would end the program without its message.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "app/OffsetsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  FuzzedDataProvider input(data, size);
  const std::string separator = input.PickValueInArray({".", ",", ""});
  static const std::string file = fuzz::ScratchFile("Offsets.ini");
  fuzz::WriteFile(file, input.ConsumeRemainingBytesAsString());
  try {
    app::ReadOffsetsFile(file, separator);
  } catch (const app::OffsetsFileError&) {
  }
  return 0;
}
