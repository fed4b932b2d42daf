#pragma once
// The module as the native half reaches it: through the Windows half, which holds
// the relay's own link (the mapping and its atom) in the simulator's prefix.
#include <cstdint>
#include <span>

#include "platform/IpcSystem.h"

namespace veltrim::relay {

class ModuleSide {
 public:
  virtual ~ModuleSide() = default;
  // Copies block whole into the relay's mapping, sends the link's message to
  // window and, when the window answered, copies the mapping's first block.size()
  // bytes back into block. A Windows half that is gone fails with an error code.
  virtual platform::SendOutcome exchange(platform::WindowHandle window, std::span<std::uint8_t> block) = 0;
  // A message without meaning sent to window: delivered once the window has
  // handled everything sent to it before, an earlier send that timed out included.
  virtual platform::SendOutcome settle(platform::WindowHandle window) = 0;
};

}  // namespace veltrim::relay
