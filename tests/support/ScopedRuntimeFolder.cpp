#include "support/ScopedRuntimeFolder.h"

#include <dirent.h>
#include <sys/mman.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/IpcWire.h"
#include "platform/RuntimeFolder.h"

namespace veltrim::test {
namespace {

// Objects a link in the test created and did not remove (a test that ended early).
void removeSharedMemoryOfFolder() {
  const std::string probe = platform::SharedMemoryName("x");
  const std::string prefix = probe.substr(1, probe.size() - 2);  // without the '/' and the "x"
  DIR* folder = opendir("/dev/shm");
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    if (std::string_view(entry->d_name).rfind(prefix, 0) == 0) {
      shm_unlink(("/" + std::string(entry->d_name)).c_str());
    }
  }
  closedir(folder);
}

}  // namespace

ScopedRuntimeFolder::ScopedRuntimeFolder() {
  char folder[] = "/tmp/veltrim-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = folder;
  if (const char* previous = std::getenv("VELTRIM_RUNTIME_DIR")) previous_ = previous;
  setenv("VELTRIM_RUNTIME_DIR", path_.c_str(), 1);
  platform::ResetRuntimeFolder();
}

ScopedRuntimeFolder::~ScopedRuntimeFolder() {
  removeSharedMemoryOfFolder();
  if (previous_) {
    setenv("VELTRIM_RUNTIME_DIR", previous_->c_str(), 1);
  } else {
    unsetenv("VELTRIM_RUNTIME_DIR");
  }
  platform::ResetRuntimeFolder();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace veltrim::test
