#pragma once
// The command lines of one control connection, gathered from what it sends: each
// whole line is taken out once its line break has come. Standard headers only:
// the control socket (ControlChannel) and the Windows build's control port share it.
#include <cstddef>
#include <optional>
#include <string>

namespace veltrim::sim {

class ControlLines {
 public:
  // A setbytes of the whole memory fits in a line.
  static constexpr std::size_t kMaxLine = 256 * 1024;

  void add(const char* data, std::size_t size) { pending_.append(data, size); }
  // The next whole line, without its line break.
  std::optional<std::string> next() {
    const auto end = pending_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }
  // True when an unfinished line has grown past kMaxLine: its sender is dropped.
  bool overflowing() const { return pending_.size() > kMaxLine; }

 private:
  std::string pending_;
};

}  // namespace veltrim::sim
