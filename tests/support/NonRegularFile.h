#pragma once
// Something other than a regular file where a file should be: a named pipe, a
// folder or a device, for the tests that no reader or writer takes one for a
// file. The device is a null device node of the test's own; without the right to
// make one, a link to /dev/null, which only a program running as root could
// replace (a test run as root without that right leaves devices out).
//
// A reader that blocks on the pipe (in its open or its read) would hang the test
// for good: once the bound has passed, a watch lets every such reader go (it
// opens the writing end, which ends a blocked open, and closes it again, which
// gives a blocked read its end of file) and records that it had to.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrim::test {

enum class NonRegularKind { Pipe, Folder, Device };
// The kinds that can be put in place here.
std::vector<NonRegularKind> NonRegularKinds();
const char* NameOf(NonRegularKind kind);

class NonRegularFile {
 public:
  // Puts one of kind at path (nothing may stand there yet).
  NonRegularFile(NonRegularKind kind, std::string path, std::chrono::milliseconds bound = std::chrono::seconds(2));
  ~NonRegularFile();  // takes it away again
  NonRegularFile(const NonRegularFile&) = delete;
  NonRegularFile& operator=(const NonRegularFile&) = delete;

  // Ends the watch: true when a reader had hung on the pipe past the bound.
  bool ReaderHung();
  // Still what was put there.
  bool Unchanged() const;

 private:
  void watch(std::chrono::milliseconds bound);

  NonRegularKind kind_;
  std::string path_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  bool hung_ = false;
  std::thread thread_;
};

}  // namespace veltrim::test
