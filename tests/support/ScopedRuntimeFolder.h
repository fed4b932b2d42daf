#pragma once
// A private runtime folder for one test: a fresh temporary folder (mode 0700) that
// is VELTRIM_RUNTIME_DIR for the object's life. The destructor puts the previous
// value back and removes the folder with everything in it.
#include <optional>
#include <string>

namespace veltrim::test {

class ScopedRuntimeFolder {
 public:
  ScopedRuntimeFolder();
  ~ScopedRuntimeFolder();
  ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
  ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

}  // namespace veltrim::test
