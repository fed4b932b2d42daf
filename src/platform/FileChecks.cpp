#include "platform/FileChecks.h"

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <link.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/Platform.h"

namespace veltrim::platform {
namespace {

constexpr const char* kProgramTitle = VELTRIM_PRODUCT_NAME;

// A new file of its own: whatever stood under the name before (a symbolic link
// to some other file included) is removed, never written through.
bool writeQuotedField(const std::string& path, const std::string& field) {
  unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string line = "\"" + field + "\"\r\n";
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return close(fd) == 0 && written;
}

// The first comma-separated field of the file, without its quotes.
bool readQuotedField(const std::string& path, std::string& field) {
  const FileContent content = ReadRegularFile(path);
  if (!content.read()) return false;
  const std::string text = content.text.substr(0, content.text.find_first_of(",\r\n"));
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  field = text.substr(1, text.size() - 2);
  return true;
}

[[noreturn]] void reportNoAccess(const std::string& step, const std::string& folder, const FatalHandler& fatal) {
  EndFatally(fatal, {MessageBoxRequest{"Couldn't " + step + folder + "\r\n" + "Check your file permissions", "",
                                       MessageIcon::None, MessageButtons::Ok},
                     ""});
}

// The folder of the first loaded object whose file name starts with prefix.
std::string folderOfLoadedLibrary(const char* prefix) {
  struct Search {
    std::string prefix;
    std::string found;
  } search{std::string("/") + prefix, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find(wanted->prefix) == std::string::npos) return 0;
        wanted->found = name;
        return 1;
      },
      &search);
  if (search.found.empty()) return {};
  char resolved[PATH_MAX];
  if (realpath(search.found.c_str(), resolved) == nullptr) return {};
  return std::filesystem::path(resolved).parent_path().string();
}

struct DescriptorCloser {
  int fd;
  ~DescriptorCloser() { close(fd); }
};

// To the end of the file, but no further than one read past maxBytes: a file
// that keeps growing is not followed.
FileContent::Outcome readAll(int fd, std::size_t maxBytes, std::string& text) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FileContent::Outcome::Unreadable;
    if (got == 0) return FileContent::Outcome::Read;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > maxBytes) return FileContent::Outcome::GrewWhileRead;
  }
}

}  // namespace

FileKind KindOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return FileKind::Missing;
  return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::NotRegular;
}

std::string FileContent::problem() const {
  switch (outcome) {
    case Outcome::Read:
      return {};
    case Outcome::Missing:
      return "does not exist";
    case Outcome::NotRegular:
      return "is not a regular file";
    case Outcome::LargerThanBound:
      return "is too large";
    case Outcome::GrewWhileRead:
      return "grew while it was read";
    case Outcome::Unreadable:
      break;
  }
  return "cannot be read";
}

FileContent ReadRegularFile(const std::string& path, std::optional<std::size_t> maxBytes) {
  using Outcome = FileContent::Outcome;
  switch (KindOfFile(path)) {
    case FileKind::Missing:
      return {Outcome::Missing, {}};
    case FileKind::NotRegular:
      return {Outcome::NotRegular, {}};  // not even opened: opening a device can act on it
    case FileKind::Regular:
      break;
  }
  // Without waiting, in case a pipe took the name since; looked at once more
  // through the descriptor, which nothing can swap.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT ? Outcome::Missing : Outcome::Unreadable, {}};
  const DescriptorCloser closer{fd};
  struct stat info {};
  if (fstat(fd, &info) != 0) return {Outcome::Unreadable, {}};
  if (!S_ISREG(info.st_mode)) return {Outcome::NotRegular, {}};
  const std::size_t bound = maxBytes.value_or(std::numeric_limits<std::size_t>::max());
  if (static_cast<std::uintmax_t>(info.st_size) > bound) return {Outcome::LargerThanBound, {}};
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return {Outcome::Unreadable, {}};
  std::string text;
  const Outcome outcome = readAll(fd, bound, text);
  if (outcome != Outcome::Read) return {outcome, {}};
  return {Outcome::Read, std::move(text)};
}

void RequireFile(const std::string& path, const FatalHandler& fatal) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return;
  EndFatally(fatal,
             {MessageBoxRequest{path + " not found", "File error", MessageIcon::Exclamation, MessageButtons::Ok}, ""});
}

void CheckFileAccess(const std::string& folder, const FatalHandler& fatal) {
  const std::string path = folder + "/test.txt";
  // unlink, unlike remove, never takes away a folder that happens to bear the name.
  if (!writeQuotedField(path, "test")) {
    unlink(path.c_str());
    reportNoAccess(" write to ", folder, fatal);
  }
  std::string field;
  const bool readBack = readQuotedField(path, field) && field == "test";
  const bool deleted = unlink(path.c_str()) == 0;
  if (!readBack || !deleted) reportNoAccess(" read from ", folder, fatal);
}

std::string GetSystemFolder() {
  if (const char* chosen = std::getenv("VELTRIM_SYSTEM_FOLDER"); chosen != nullptr && *chosen != '\0') {
    return chosen;
  }
  for (const char* library : {"libstdc++.so", "libc.so"}) {
    std::string folder = folderOfLoadedLibrary(library);
    if (!folder.empty()) return folder;
  }
  return "/usr/lib";
}

// Read from a private locale object each time, so the process's global locale
// stays as it is.
std::string GetDecimalSeparator() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return ".";
  std::string separator = nl_langinfo_l(RADIXCHAR, user);
  freelocale(user);
  return separator.empty() ? std::string(".") : separator;
}

void OpenWithShell(Shell& shell, MessageBoxService& messages, const std::string& target) {
  const int result = shell.openDocument(target);
  if (result > kShellNoAssociation) return;
  std::string text;
  if (result < kShellNoAssociation) {
    text = std::string("Problem running your web browser. ") +
           "You should check that your browser is correctly installed. " + " (Error " + std::to_string(result) + ")";
  } else {
    text = std::string(kProgramTitle) + " could not find a file association for " + target +
           " on your system. You should check that your browser " +
           "is correctly installed and associated with this type of file.";
  }
  // Without a browser the user still wants the manual or the page: say where it is.
  text += "\r\nYou can open it by hand: " + target;
  messages.show({text, "Browser Unavailable", MessageIcon::Exclamation, MessageButtons::Ok});
}

}  // namespace veltrim::platform
