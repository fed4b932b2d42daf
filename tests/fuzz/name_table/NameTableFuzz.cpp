// The per-user name table from any file: it never hands out a number outside its
// range, and a name it stores comes back as it was given.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/NameTable.h"

namespace {

// The table keeps the spelling of a name's first use.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::uint32_t asked = input.ConsumeIntegral<std::uint16_t>();
  static const std::string file = fuzz::ScratchFile("atoms.table");
  fuzz::WriteFile(file, input.ConsumeRemainingBytesAsString());
  platform::NameTable table(file, 0xC000, 0xFFFF);
  table.nameOf(asked);
  const std::uint32_t number = table.intern(name, true);
  if (number != 0) {
    if (number < 0xC000 || number > 0xFFFF) std::abort();
    if (!sameName(table.nameOf(number), name)) std::abort();
    if (!table.release(number)) std::abort();
  }
  return 0;
}
