// The stand-in's scenario lines and files: an edit that is accepted always fits
// the memory.
#include <cstdlib>
#include <sstream>

#include "FuzzSupport.h"
#include "OffsetMemory.h"
#include "Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  const std::string text(reinterpret_cast<const char*>(data), size);
  static sim::OffsetMemory memory;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string error;
    const auto edit = sim::ParseEdit(line, error);
    // An edit that comes back with an error text still set, or whose bytes reach outside the
    // memory, breaks the rule.
    if (edit && (!error.empty() || !sim::OffsetMemory::fits(edit->offset, edit->bytes.size()))) std::abort();
    // Accepted edits pile up in the static memory across inputs.
    if (edit) memory.store(edit->offset, edit->bytes.data(), edit->bytes.size());
  }
  static const std::string file = fuzz::ScratchFile("scenario.sim");
  fuzz::WriteFile(file, text);
  std::string error;
  // The same text then goes through as one whole file; its result and error are ignored, and only
  // a crash counts.
  sim::LoadScenario(file, memory, error);
  return 0;
}
