#pragma once
// What the fuzz targets share: scratch files of the run's own, rewritten with each
// input (the parsers under test read files), and a private runtime folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrim::fuzz {

// A folder of this run, made once and kept for its life.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/veltrim-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    return std::string(pattern);
  }();
  return folder;
}

inline std::string ScratchFile(const char* name) { return ScratchFolder() + "/" + name; }

inline void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The scratch folder as the runtime folder of the IPC layer.
inline void UseScratchRuntimeFolder() { setenv("VELTRIM_RUNTIME_DIR", ScratchFolder().c_str(), 1); }

}  // namespace veltrim::fuzz
