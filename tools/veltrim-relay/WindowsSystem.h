#pragma once
// The services of the Windows side that the relay's Windows half uses: those of
// the link's IPC layer (top-level windows by class, registered messages, global
// atoms, named mappings, the blocking send) and this process's identifier there.
// The real one is win/Win32System; the native tests give their own. No Windows
// header comes in here.
#include <cstdint>

#include "platform/IpcSystem.h"

namespace veltrim::relay {

class WindowsSystem : public platform::IpcSystem {
 public:
  // The process identifier the Windows side knows this process by (under Wine not
  // the Unix one).
  virtual std::uint32_t currentProcessId() = 0;
};

}  // namespace veltrim::relay
