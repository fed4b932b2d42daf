#pragma once
// The file a tool writes once it serves, so that whoever started it knows: the
// process id (and what the tool adds, on the same line), written whole at once.
// It goes again when the tool ends.
#include <string>
#include <string_view>

namespace veltrim::tools {

class ReadyFile {
 public:
  // An empty path: the tool writes none.
  explicit ReadyFile(std::string path);
  // Removes the file if it was written.
  ~ReadyFile();
  ReadyFile(const ReadyFile&) = delete;
  ReadyFile& operator=(const ReadyFile&) = delete;

  // Writes the process id, then fields after a space when there are any, and the
  // line end. False when the file cannot be written (true without a path).
  bool write(std::string_view fields = {});
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool written_ = false;
};

}  // namespace veltrim::tools
