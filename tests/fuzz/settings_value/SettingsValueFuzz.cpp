// The settings value rule on any value text, and the whole settings file: a bad
// value is a run-time error of the rule (which the start-up reports), nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdexcept>

#include "FuzzSupport.h"
#include "app/SettingsFile.h"
#include "app/SettingsStore.h"
#include "base/NumericRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  FuzzedDataProvider input(data, size);
  const std::string separator = input.ConsumeBool() ? "," : ".";
  const bool wholeFile = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();
  static const std::string file = fuzz::ScratchFile("Veltrim.ini");
  if (wholeFile) {
    fuzz::WriteFile(file, text);
    try {
      app::ReadSettingsFile(file, separator);
    } catch (const std::exception&) {
      // "Initialization error" at the start
    }
    return 0;
  }
  fuzz::WriteFile(file, "[Veltrim]\r\nKey=" + text + "\r\n");
  app::IniData(text).fileText(separator);
  app::IniValue value;
  try {
    app::SettingsStore(separator).ReadIniValue("Veltrim", "Key", file, value);  // a number too large overflows here
  } catch (const num::RuntimeError&) {
    return 0;
  }
  value.toText(separator);
  try {
    app::IniToInteger(value, separator);
  } catch (const num::RuntimeError&) {
  }
  try {
    app::IniToBoolean(value, separator);
  } catch (const num::RuntimeError&) {
  }
  return 0;
}
