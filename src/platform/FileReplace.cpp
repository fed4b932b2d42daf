#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/FileChecks.h"

namespace veltrim::platform {
namespace {

// The file a replacement is for: file itself, or the file its symbolic links lead
// to (the links stay as they are).
std::filesystem::path replacedFile(const std::string& file) {
  namespace fs = std::filesystem;
  constexpr int kMaxLinks = 40;
  fs::path path = file;
  std::error_code error;
  for (int hop = 0; hop < kMaxLinks && fs::is_symlink(path, error); ++hop) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

bool writeAllOf(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// The mode a replacement gets: the old file's, or what a new file would get.
mode_t replacementMode(const std::string& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void syncFolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);  // the rename itself reaches the disk
    close(folderFd);
  }
}

}  // namespace

bool ReplaceFileContent(const std::string& file, const std::string& text) {
  const std::string target = replacedFile(file).string();
  // A pipe, a folder or a device under the name is not the program's to replace.
  if (KindOfFile(target) == FileKind::NotRegular) return false;
  // mkstemp picks a name nothing stands under and creates it with O_EXCL, which
  // never follows a link planted there.
  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = fchmod(fd, replacementMode(target)) == 0 && writeAllOf(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  syncFolderOf(target);
  return true;
}

}  // namespace veltrim::platform
