/*
 * Writes one line per call, escaping the method and the target, and flushes at once so that each
 * line reaches the file as it is written.
 */
#include "QueryLog.h"

#include <chrono>
#include <ctime>

#include "LogText.h"

namespace veltrim::track {

void QueryLog::write(std::string_view method, std::string_view target, int status) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the current second, 0 to 999, printed zero-padded after the seconds.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(file_, "%s.%03d %s %s %d\n", stamp, static_cast<int>(millis), EscapedForLog(method).c_str(),
               EscapedForLog(target).c_str(), status);
  std::fflush(file_);
}

}  // namespace veltrim::track
