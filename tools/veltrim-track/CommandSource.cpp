/*
 * Gives the command list to answer with: the fixed reply when no path is set, otherwise the file's
 * text, reread only when its size or modification time differs from the last read.
 */
#include "CommandSource.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace veltrim::track {

std::string CommandSource::current() {
  if (path_.empty()) return text_;
  struct stat info {};
  if (stat(path_.c_str(), &info) != 0) {
    if (!missing_) std::fprintf(stderr, "veltrim-track: cannot read %s: answering []\n", path_.c_str());
    missing_ = true;
    size_ = -1;
    text_ = kEmptyCommandList;
    return text_;
  }
  // A file that comes back after going missing counts as changed even with the same size and time.
  const bool changed = missing_ || info.st_size != size_ || info.st_mtim.tv_sec != modified_.tv_sec ||
                       info.st_mtim.tv_nsec != modified_.tv_nsec;
  if (changed) {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    text_ = text.str();
    size_ = info.st_size;
    modified_ = info.st_mtim;
    missing_ = false;
  }
  return text_;
}

}  // namespace veltrim::track
