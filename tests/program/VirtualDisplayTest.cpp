// How a virtual display's server start reads the number the server reports.
#include "support/processes/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace veltrim::test {
namespace {

using namespace std::chrono_literals;

// A writer process that reports as Xvfb does: first text, then, a moment later,
// more. A later write that finds the reading side gone fails, as it ends Xvfb
// ("Cannot write display number to fd"). True when the writer's writes all went
// through.
class Reporter {
 public:
  Reporter(const std::string& first, const std::string& then) {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe failed");
    writer_ = fork();
    if (writer_ == 0) {
      close(ends_[0]);
      signal(SIGPIPE, SIG_IGN);
      bool written = write(ends_[1], first.data(), first.size()) == static_cast<ssize_t>(first.size());
      std::this_thread::sleep_for(200ms);
      written = written && write(ends_[1], then.data(), then.size()) == static_cast<ssize_t>(then.size());
      _exit(written ? 0 : 1);
    }
    close(ends_[1]);
  }
  int fd() const { return ends_[0]; }
  bool allWritten() {
    close(ends_[0]);
    int status = 0;
    waitpid(writer_, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int ends_[2] = {-1, -1};
  pid_t writer_ = -1;
};

// The number and its line end come in two writes. Under load the reading side
// used to take the number and hang up between them, and the server ended: all
// five starts of a test failed at once.
TEST(VirtualDisplayStart, TheReportedNumberIsReadThroughItsLineEnd) {
  Reporter xvfb("42", "\n");
  EXPECT_EQ(ReadDisplayNumber(xvfb.fd(), std::chrono::steady_clock::now() + 10s), "42");
  EXPECT_TRUE(xvfb.allWritten()) << "the line end found the pipe closed";
}

TEST(VirtualDisplayStart, NoNumberWhenTheServerEndsOrSaysNothingInTime) {
  Reporter ended("", "");  // closes its end without a report
  EXPECT_EQ(ReadDisplayNumber(ended.fd(), std::chrono::steady_clock::now() + 10s), std::string());
  ended.allWritten();

  Reporter garbled("4x", "\n");
  EXPECT_EQ(ReadDisplayNumber(garbled.fd(), std::chrono::steady_clock::now() + 10s), std::string());
  garbled.allWritten();

  Reporter late("", "7\n");
  EXPECT_EQ(ReadDisplayNumber(late.fd(), std::chrono::steady_clock::now() + 50ms), std::nullopt);
  late.allWritten();
}

}  // namespace
}  // namespace veltrim::test
