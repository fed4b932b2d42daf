#pragma once
// The command list the stand-in answers with: a fixed text, or a file read again
// whenever it has changed since the last answer.
#include <ctime>
#include <string>
#include <utility>

namespace veltrim::track {

inline constexpr const char* kEmptyCommandList = "[]";

class CommandSource {
 public:
  // path empty: always answer with reply.
  CommandSource(std::string path, std::string reply) : path_(std::move(path)), text_(std::move(reply)) {}

  // The list to answer with now. A file that cannot be read answers with the empty
  // list (and says so on standard error once per change).
  std::string current();

 private:
  std::string path_;
  std::string text_;
  timespec modified_{};
  long long size_ = -1;
  bool missing_ = false;
};

}  // namespace veltrim::track
