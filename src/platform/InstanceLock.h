#pragma once
// One running instance per user: a lock file in the runtime folder, held for the
// life of the process (the system drops it when the process ends, however it ends).
#include <string>

namespace veltrim::platform {

// True when this process now holds the lock called name (or held it already);
// false when another process holds it. Throws std::runtime_error when the lock
// file cannot be opened at all.
bool AcquireInstanceLock(const std::string& name);

// Removes the lock file of a lock this process holds, then gives the lock up: a
// program that leaves nothing behind. One that opened the file before it went
// sees that its lock is on a removed file and tries again on a fresh one.
void ReleaseInstanceLock(const std::string& name);

}  // namespace veltrim::platform
