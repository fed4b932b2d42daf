#pragma once
// The stand-in's query log: one line per request answered, with the local time
// to the millisecond, the method, the target as received and the status.
#include <cstdio>
#include <string_view>

namespace veltrim::track {

class QueryLog {
 public:
  explicit QueryLog(std::FILE* file) : file_(file) {}
  void write(std::string_view method, std::string_view target, int status);

 private:
  std::FILE* file_;
};

}  // namespace veltrim::track
