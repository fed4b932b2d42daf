#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace veltrim::platform {
namespace {

std::optional<std::string>& cachedFolder() {
  static std::optional<std::string> folder;
  return folder;
}

std::string chooseFolder() {
  if (const char* own = std::getenv("VELTRIM_RUNTIME_DIR"); own != nullptr && *own != '\0') {
    return own;
  }
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != '\0') {
    return std::string(xdg) + "/veltrim";
  }
  return "/tmp/veltrim-" + std::to_string(getuid());
}

void makePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot create " + folder + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw std::runtime_error(folder + " is not a folder");
  }
  if (info.st_uid != getuid()) {
    throw std::runtime_error(folder + " belongs to another user");
  }
  if ((info.st_mode & 0077) != 0) {
    throw std::runtime_error(folder + " is open to other users (mode must be 0700)");
  }
}

}  // namespace

const std::string& RuntimeFolder() {
  auto& folder = cachedFolder();
  if (!folder) {
    std::string chosen = chooseFolder();
    makePrivateFolder(chosen);
    folder = std::move(chosen);
  }
  return *folder;
}

void ResetRuntimeFolder() { cachedFolder().reset(); }

}  // namespace veltrim::platform
