#pragma once
// Clean-ups that must run even when the program ends at once (shared memory the
// link created, for example). The returned id removes it again.
#include <functional>

namespace veltrim::platform {

int registerEndCleanup(std::function<void()> cleanup);
void unregisterEndCleanup(int id);
void runEndCleanups();

}  // namespace veltrim::platform
