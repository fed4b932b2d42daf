#include "SimFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veltrim::sim {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::string> text;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > limit) {
    error = path + ": larger than " + std::to_string(limit) + " bytes";
  } else {
    text.emplace();
    char buffer[8192];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0 && text->size() <= limit) {
      text->append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0 || text->size() > limit) {
      error = path + (got < 0 ? ": cannot be read" : ": grew while it was read");
      text.reset();
    }
  }
  ::close(fd);
  return text;
}

JournalFile::~JournalFile() { close(); }

bool JournalFile::open(const std::string& path, std::string& error) {
  // O_APPEND: one write lands whole at the end even when a reader empties the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  close();
  handle_ = fd;
  return true;
}

bool JournalFile::isOpen() const { return handle_ >= 0; }

void JournalFile::append(const char* data, std::size_t size) {
  if (handle_ < 0) return;
  [[maybe_unused]] const ssize_t written = write(static_cast<int>(handle_), data, size);
}

void JournalFile::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace veltrim::sim
