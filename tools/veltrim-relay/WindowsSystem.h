#pragma once
// The services of the Windows side that the relay uses: those of the link's IPC
// layer (top-level windows by class, registered messages, global atoms, named
// mappings, the blocking send), this process's identifier there and its thread's
// message queue. The real one is win/Win32System (Wine's Win32 API); the tests
// give their own. No Windows header comes in here.
#include <cstdint>

#include "platform/IpcSystem.h"

namespace veltrim::relay {

class WindowsSystem : public platform::IpcSystem {
 public:
  // The process identifier the Windows side knows this process by (under Wine not
  // the Unix one).
  virtual std::uint32_t currentProcessId() = 0;
  // Handles what waits in this thread's message queue.
  virtual void pumpMessages() = 0;
};

}  // namespace veltrim::relay
