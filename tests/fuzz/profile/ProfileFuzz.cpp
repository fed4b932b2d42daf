// The profile layer over any file: reads never fail, and a plain key written is
// read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/PrivateProfile.h"

namespace {

// True when std::isalnum accepts every character and, unless emptyAllowed, there is at least one.
// Only such texts take part in the write-and-read-back check.
bool plain(const std::string& text, bool emptyAllowed) {
  return (emptyAllowed || !text.empty()) &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(64);
  static const std::string file = fuzz::ScratchFile("profile.ini");
  fuzz::WriteFile(file, input.ConsumeRemainingBytesAsString());

  // The first read of the fuzzed file only has to return; its result is not checked.
  platform::GetPrivateProfileString(section, key, "fallback", 256, file);
  // Section and key must not be empty, while an empty value is still written and checked.
  if (plain(section, false) && plain(key, false) && plain(value, true)) {
    if (!platform::WritePrivateProfileString(section, key, value, file)) std::abort();
    // After a successful write, a read with an empty default must return the value exactly.
    if (platform::GetPrivateProfileString(section, key, "", 256, file) != value) std::abort();
  }
  return 0;
}
