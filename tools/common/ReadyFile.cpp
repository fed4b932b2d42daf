/*
 * Writes the one-line process id record through ReplaceFileContent and, on destruction, removes
 * the file only if the last write succeeded.
 */
#include "ReadyFile.h"

#include <unistd.h>

#include <utility>

#include "platform/FileReplace.h"

namespace veltrim::tools {

ReadyFile::ReadyFile(std::string path) : path_(std::move(path)) {}

ReadyFile::~ReadyFile() {
  if (written_) unlink(path_.c_str());
}

bool ReadyFile::write(std::string_view fields) {
  // Without a path no file is wanted: this counts as success and written_ stays false.
  if (path_.empty()) return true;
  std::string line = std::to_string(getpid());
  if (!fields.empty()) line.append(" ").append(fields);
  written_ = platform::ReplaceFileContent(path_, line + "\n");
  return written_;
}

}  // namespace veltrim::tools
