/*
 * Points VELTRIM_RUNTIME_DIR at a fresh temporary folder for the object's life, then restores the
 * earlier value, or unsets the variable when it had none.
 */
#include "support/ScopedRuntimeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/RuntimeFolder.h"

namespace veltrim::test {

ScopedRuntimeFolder::ScopedRuntimeFolder() {
  char folder[] = "/tmp/veltrim-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = folder;
  // An optional holds the earlier value, so a variable that was unset is unset again rather than
  // set to an empty string.
  if (const char* previous = std::getenv("VELTRIM_RUNTIME_DIR")) previous_ = previous;
  setenv("VELTRIM_RUNTIME_DIR", path_.c_str(), 1);
  platform::ResetRuntimeFolder();
}

ScopedRuntimeFolder::~ScopedRuntimeFolder() {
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
