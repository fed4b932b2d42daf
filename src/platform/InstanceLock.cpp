#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/RuntimeFolder.h"

namespace veltrim::platform {

bool AcquireInstanceLock(const std::string& name) {
  // The descriptors stay open until the process ends: closing one would drop its lock.
  static std::map<std::string, int> held;
  const std::string path = RuntimeFolder() + "/" + name + ".lock";
  if (held.contains(path)) return true;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Not the sign of another instance: say what really stands in the way.
    throw std::runtime_error("Cannot open the lock file " + path + ": " + std::strerror(errno));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  held.emplace(path, fd);
  return true;
}

}  // namespace veltrim::platform
