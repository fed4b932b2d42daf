/*
 * Makes a uniquely named folder under the system's temporary directory with mkdtemp and, on
 * destruction, removes it with all its content, ignoring errors. The static read and write take
 * whole files in binary mode.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrim::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrim-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempFolder::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void TempFolder::write(const std::string& path, const std::string& content) {
  // The temporary stream is flushed and closed at the end of this statement, and a failure to
  // write is not reported.
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace veltrim::test
