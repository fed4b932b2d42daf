#pragma once
// The per-user folder where Veltrim and the simulator module meet: window sockets,
// the message and atom tables, the single-instance lock.
#include <string>

namespace veltrim::platform {

// VELTRIM_RUNTIME_DIR when set (tests give every run its own), else
// $XDG_RUNTIME_DIR/veltrim, else /tmp/veltrim-<uid>. Created with mode 0700 when
// missing. Throws std::runtime_error when the folder belongs to another user or
// others can enter it: a folder anyone can write would let another account pose as
// the simulator.
const std::string& RuntimeFolder();

// Forgets the cached folder (tests that switch VELTRIM_RUNTIME_DIR).
void ResetRuntimeFolder();

}  // namespace veltrim::platform
