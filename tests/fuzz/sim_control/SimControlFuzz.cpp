// The stand-in's control commands, one a line: every command gets its answer line.
#include <cstdlib>
#include <sstream>

#include "FuzzSupport.h"
#include "OffsetMemory.h"
#include "SimModule.h"
#include "SocketTransport.h"
#include "platform/module/IpcServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrim;
  // The comma expression runs UseScratchRuntimeFolder once, and because it is declared first it
  // runs before the server, transport, memory and module below are built.
  static const bool folder = (fuzz::UseScratchRuntimeFolder(), true);
  static platform::IpcServer server;
  static sim::SocketTransport transport(server);
  static sim::OffsetMemory memory;
  static sim::SimModule module(transport, memory, 0xC000);
  (void)folder;
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  // getline drops each newline, and a last line without one is still executed; the static module
  // keeps its state across lines and inputs.
  for (std::string line; std::getline(lines, line);) {
    const std::string answer = module.execute(line);
    if (answer.rfind("ok", 0) != 0 && answer.rfind("error ", 0) != 0) std::abort();
    if (answer.find('\n') != std::string::npos) std::abort();  // one answer line
  }
  return 0;
}
