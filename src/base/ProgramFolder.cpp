/*
 * Finds the executable's folder through the /proc/self/exe link and caches it in a function-local
 * optional, which ProgramFolder fills on first use and SetProgramFolder may overwrite or clear.
 */
#include "base/ProgramFolder.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace veltrim::base {
namespace {

std::string folderOfExecutable() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && executable.has_parent_path()) return executable.parent_path().string();
  const auto current = std::filesystem::current_path(error);
  // If the current folder cannot be read either, "." is returned.
  return error ? std::string(".") : current.string();
}

std::optional<std::string>& chosenFolder() {
  static std::optional<std::string> folder;
  return folder;
}

}  // namespace

const std::string& ProgramFolder() {
  auto& folder = chosenFolder();
  if (!folder) folder = folderOfExecutable();
  return *folder;
}

void SetProgramFolder(std::string folder) {
  auto& chosen = chosenFolder();
  if (folder.empty()) {
    chosen.reset();
    return;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  chosen = std::move(folder);
}

}  // namespace veltrim::base
