/*
 * Puts a named pipe, a folder or a device where a test expects a file, and removes it again. For a
 * pipe, the constructor starts a watch thread that waits out the bound and then keeps opening and
 * closing the writing end, so a reader blocked on the pipe returns; it notes in hung_ that it had
 * to. ReaderHung stops that thread through the mutex and condition variable and reports the flag,
 * and the destructor calls it before removing the path.
 */
#include "support/NonRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace veltrim::test {

namespace fs = std::filesystem;

namespace {

// mknod of a character device needs the right to make device nodes; without it this returns false.
bool makeNullDevice(const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

// A link to /dev/null is safe only where nothing run by the test can replace
// /dev/null through it.
bool placeDevice(const std::string& path) {
  if (makeNullDevice(path)) return true;
  if (geteuid() == 0) return false;
  fs::create_symlink("/dev/null", path);
  return true;
}

}  // namespace

std::vector<NonRegularKind> NonRegularKinds() {
  std::vector<NonRegularKind> kinds = {NonRegularKind::Pipe, NonRegularKind::Folder};
  char probe[] = "/tmp/veltrim-device-XXXXXX";
  if (mkdtemp(probe) != nullptr) {
    const std::string device = std::string(probe) + "/null";
    // Device is offered under the same rule placeDevice follows: either a node can be made, or the
    // process is not root and may use the link.
    if (makeNullDevice(device) || geteuid() != 0) kinds.push_back(NonRegularKind::Device);
    std::error_code ignored;
    fs::remove_all(probe, ignored);
  }
  return kinds;
}

const char* NameOf(NonRegularKind kind) {
  switch (kind) {
    case NonRegularKind::Pipe:
      return "a named pipe";
    case NonRegularKind::Folder:
      return "a folder";
    case NonRegularKind::Device:
      break;
  }
  return "a device";
}

NonRegularFile::NonRegularFile(NonRegularKind kind, std::string path, std::chrono::milliseconds bound)
    : kind_(kind), path_(std::move(path)) {
  switch (kind_) {
    case NonRegularKind::Pipe:
      if (mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("cannot make the pipe " + path_);
      // Only a pipe gets a watch; for the other kinds thread_ is never joinable and ReaderHung
      // returns false.
      thread_ = std::thread([this, bound] { watch(bound); });
      break;
    case NonRegularKind::Folder:
      fs::create_directory(path_);
      break;
    case NonRegularKind::Device:
      if (!placeDevice(path_)) throw std::runtime_error("cannot make a device at " + path_);
      break;
  }
}

NonRegularFile::~NonRegularFile() {
  ReaderHung();
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool NonRegularFile::ReaderHung() {
  {
    // stop_ is set under the lock so the watch cannot miss it between its check and its wait.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  // The join comes before hung_ is read, so the thread has finished writing it.
  if (thread_.joinable()) thread_.join();
  return hung_;
}

bool NonRegularFile::Unchanged() const {
  std::error_code error;
  switch (kind_) {
    case NonRegularKind::Pipe:
      return fs::is_fifo(fs::symlink_status(path_, error));
    case NonRegularKind::Folder:
      return fs::is_directory(fs::symlink_status(path_, error));
    case NonRegularKind::Device:
      break;
  }
  // symlink_status does not follow links, so a link placeDevice made is told apart and accepted
  // only while it still points at /dev/null.
  return fs::is_character_file(fs::symlink_status(path_, error)) ||
         (fs::is_symlink(fs::symlink_status(path_, error)) && fs::read_symlink(path_, error) == "/dev/null");
}

void NonRegularFile::watch(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  // Stopped within the bound: no reader is released and hung_ stays false.
  if (stopped_.wait_for(lock, bound, [this] { return stop_; })) return;
  while (!stop_) {
    lock.unlock();
    // Opens only while a reader has the pipe open or waits to.
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
      hung_ = true;
      close(writer);
    }
    lock.lock();
    // The retry every 10 ms also releases a reader that blocks again later, until ReaderHung stops
    // the watch.
    stopped_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
  }
}

}  // namespace veltrim::test
