/*
 * Turns the outcomes of the platform reader into one-line messages that begin with the path;
 * Missing and Unreadable share the same message. JournalFile owns one descriptor, which open
 * replaces, close releases and the destructor closes.
 */
#include "SimFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileChecks.h"

namespace veltrim::sim {

// The program's own reader, its outcomes in the stand-in's words.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, std::string& error) {
  using Outcome = platform::FileContent::Outcome;
  platform::FileContent content = platform::ReadRegularFile(path, limit);
  switch (content.outcome) {
    case Outcome::Read:
      return std::move(content.text);
    case Outcome::NotRegular:
      error = path + ": not a regular file";
      break;
    case Outcome::LargerThanBound:
      error = path + ": larger than " + std::to_string(limit) + " bytes";
      break;
    case Outcome::GrewWhileRead:
      error = path + ": grew while it was read";
      break;
    case Outcome::Missing:
    case Outcome::Unreadable:
      error = path + ": cannot be read";
      break;
  }
  return std::nullopt;
}

JournalFile::~JournalFile() { close(); }

bool JournalFile::open(const std::string& path, std::string& error) {
  // O_APPEND: one write lands whole at the end even when a reader empties the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The old descriptor is closed only after the new open succeeds, so a failed open keeps the
  // previous journal.
  close();
  handle_ = fd;
  return true;
}

bool JournalFile::isOpen() const { return handle_ >= 0; }

void JournalFile::append(const char* data, std::size_t size) {
  if (handle_ < 0) return;
  // Each line goes out in one write call; the count it returns is not looked at.
  [[maybe_unused]] const ssize_t written = write(static_cast<int>(handle_), data, size);
}

void JournalFile::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  // Setting -1 makes a second close, as from the destructor, do nothing.
  handle_ = -1;
}

}  // namespace veltrim::sim
