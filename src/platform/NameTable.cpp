#include "platform/NameTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace veltrim::platform {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::string_view kHeaderTag = "veltrim-table ";
constexpr std::size_t kHeaderSize = 14 + 16 + 1;  // tag, 16 hex digits, line break

struct Entry {
  std::uint32_t number;
  std::uint32_t uses;
  std::string name;
};

struct Contents {
  std::uint64_t generation = 0;
  std::vector<Entry> entries;
};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool storableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxName && name.find_first_of("\n\r") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Holds the table file open and locked for the life of the object.
class LockedFile {
 public:
  LockedFile(const std::string& path, bool forWriting) {
    fd_ = forWriting ? open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)
                     : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    while (flock(fd_, forWriting ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~LockedFile() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// One entry line exactly as writeAll puts it: four upper-case hexadecimal digits,
// a blank, the decimal use count, a blank and the name (which may itself begin
// with blanks). False for anything else, and for a number outside [first, last].
bool parseEntry(std::string_view line, std::uint32_t first, std::uint32_t last, Entry& entry) {
  constexpr std::size_t kDigits = 4;
  if (line.size() < kDigits + 3 || line[kDigits] != ' ') return false;
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < kDigits; ++i) {
    if (!isUpperHex(line[i])) return false;
    number = number * 16 + static_cast<std::uint32_t>(line[i] <= '9' ? line[i] - '0' : line[i] - 'A' + 10);
  }
  if (number < first || number > last) return false;
  std::size_t at = kDigits + 1;
  std::uint64_t uses = 0;
  const std::size_t usesAt = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - usesAt < 10) {
    uses = uses * 10 + static_cast<std::uint64_t>(line[at++] - '0');
  }
  if (at == usesAt || uses > UINT32_MAX || at >= line.size() || line[at] != ' ' || at + 1 == line.size()) {
    return false;
  }
  entry = {number, static_cast<std::uint32_t>(uses), std::string(line.substr(at + 1))};
  return true;
}

// A line that is not an entry of the table's range, or that repeats a number, is
// left out (and so goes at the next write): a corrupted table never hands out a
// number it must not.
Contents parse(const std::string& text, std::uint32_t first, std::uint32_t last) {
  Contents contents;
  std::size_t at = 0;
  bool firstLine = true;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (firstLine) {
      firstLine = false;
      if (line.substr(0, kHeaderTag.size()) == kHeaderTag) {
        contents.generation = std::strtoull(std::string(line.substr(kHeaderTag.size())).c_str(), nullptr, 16);
        continue;
      }
    }
    Entry entry;
    if (!parseEntry(line, first, last, entry)) continue;
    const bool taken = std::any_of(contents.entries.begin(), contents.entries.end(),
                                   [&entry](const Entry& kept) { return kept.number == entry.number; });
    if (!taken) contents.entries.push_back(std::move(entry));  // a number names one name only
  }
  return contents;
}

bool writeAll(int fd, Contents& contents) {
  ++contents.generation;
  char header[kHeaderSize + 1];
  std::snprintf(header, sizeof header, "veltrim-table %016" PRIx64 "\n", contents.generation);
  std::string text = header;
  for (const Entry& entry : contents.entries) {
    char head[32];
    std::snprintf(head, sizeof head, "%04X %u ", static_cast<unsigned>(entry.number),
                  static_cast<unsigned>(entry.uses));
    text += head;
    text += entry.name;
    text += '\n';
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

}  // namespace

NameTable::NameTable(std::string path, std::uint32_t firstNumber, std::uint32_t lastNumber)
    : path_(std::move(path)), first_(firstNumber), last_(lastNumber) {}

std::uint32_t NameTable::intern(std::string_view name, bool counted) {
  if (!storableName(name)) return 0;
  LockedFile file(path_, true);
  if (file.fd() < 0) return 0;
  Contents contents = parse(readAll(file.fd()), first_, last_);
  for (Entry& entry : contents.entries) {
    if (sameName(entry.name, name)) {
      if (!counted) return entry.number;
      ++entry.uses;
      return writeAll(file.fd(), contents) ? entry.number : 0;
    }
  }
  std::vector<bool> taken(last_ - first_ + 1, false);
  for (const Entry& entry : contents.entries) {
    if (entry.number >= first_ && entry.number <= last_) taken[entry.number - first_] = true;
  }
  for (std::uint32_t i = 0; i < taken.size(); ++i) {
    if (!taken[i]) {
      const std::uint32_t number = first_ + i;
      contents.entries.push_back({number, counted ? 1u : 0u, std::string(name)});
      return writeAll(file.fd(), contents) ? number : 0;
    }
  }
  return 0;
}

bool NameTable::release(std::uint32_t number) {
  LockedFile file(path_, true);
  if (file.fd() < 0) return false;
  Contents contents = parse(readAll(file.fd()), first_, last_);
  for (auto it = contents.entries.begin(); it != contents.entries.end(); ++it) {
    if (it->number == number) {
      if (it->uses > 1) {
        --it->uses;
      } else {
        contents.entries.erase(it);
      }
      return writeAll(file.fd(), contents);
    }
  }
  return false;
}

std::string NameTable::nameOf(std::uint32_t number) const {
  LockedFile file(path_, false);
  if (file.fd() < 0) return {};
  for (const Entry& entry : parse(readAll(file.fd()), first_, last_).entries) {
    if (entry.number == number) return entry.name;
  }
  return {};
}

std::uint64_t NameTable::readGeneration(int fd) {
  char header[kHeaderSize];
  const ssize_t got = pread(fd, header, sizeof header, 0);
  if (got != static_cast<ssize_t>(sizeof header)) return 0;
  const std::string_view text(header, sizeof header);
  if (text.substr(0, kHeaderTag.size()) != kHeaderTag) return 0;
  std::uint64_t generation = 0;
  for (std::size_t i = kHeaderTag.size(); i < kHeaderTag.size() + 16; ++i) {
    const char c = header[i];
    const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return 0;
    generation = generation * 16 + static_cast<std::uint64_t>(digit);
  }
  return generation;
}

}  // namespace veltrim::platform
