#pragma once
// A stand-in program run as a child of the test: its output goes to a file, it is
// waited for until its ready file appears, and it is stopped with SIGTERM (SIGKILL
// after a bound). The fixtures of the stand-ins are built on it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace veltrim::test {

class StandInProcess {
 public:
  StandInProcess() = default;
  ~StandInProcess() { stop(); }
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  // arguments[0] is the program. Throws when it cannot be started.
  void start(std::vector<std::string> arguments, const std::string& outputPath, bool appendOutput);
  // Returns once readyPath exists; throws, with the program's output, when it ends
  // first or takes longer than a generous bound.
  void waitForReadyFile(const std::string& readyPath);

  // Stops the program (SIGTERM) and waits for it; its exit status (from waitpid),
  // or -1 when it had to be killed. Later calls return the same status.
  int stop();
  bool running();
  pid_t pid() const { return pid_; }

 private:
  std::string name_;
  std::string outputPath_;
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace veltrim::test
