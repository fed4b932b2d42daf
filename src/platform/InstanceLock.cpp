#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/RuntimeFolder.h"

namespace veltrim::platform {

namespace {

// The descriptors stay open until the process ends or gives the lock up: closing
// one would drop its lock.
std::map<std::string, int>& heldLocks() {
  static std::map<std::string, int> held;
  return held;
}

std::string lockPath(const std::string& name) { return RuntimeFolder() + "/" + name + ".lock"; }

// True when path still names the file open on fd (its holder may have removed it).
bool stillNamed(const std::string& path, int fd) {
  struct stat named {};
  struct stat locked {};
  return stat(path.c_str(), &named) == 0 && fstat(fd, &locked) == 0 && named.st_dev == locked.st_dev &&
         named.st_ino == locked.st_ino;
}

}  // namespace

bool AcquireInstanceLock(const std::string& name) {
  const std::string path = lockPath(name);
  if (heldLocks().contains(path)) return true;
  // A holder that removes its file as it ends can leave this process locking the
  // removed file: then the lock is taken again on the file the name has now.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Not the sign of another instance: say what really stands in the way.
      throw std::runtime_error("Cannot open the lock file " + path + ": " + std::strerror(errno));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    if (stillNamed(path, fd)) {
      heldLocks().emplace(path, fd);
      return true;
    }
    close(fd);
  }
  throw std::runtime_error("Cannot keep the lock file " + path + ": it is removed again and again");
}

void ReleaseInstanceLock(const std::string& name) {
  const std::string path = lockPath(name);
  const auto held = heldLocks().find(path);
  if (held == heldLocks().end()) return;
  unlink(path.c_str());  // while locked: nobody else can hold the file being removed
  close(held->second);
  heldLocks().erase(held);
}

}  // namespace veltrim::platform
