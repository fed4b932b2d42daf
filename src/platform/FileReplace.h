#pragma once
// Replacing a file's whole content so that nothing is lost on the way: the new
// text goes to a temporary file of its own beside the old one (a fresh, unique
// name, created exclusively, so nothing planted under a name is written through),
// reaches the disk, and is then renamed over the old file. A write that fails (a
// full disk) or a kill on the way leaves the old file whole.
#include <string>

namespace veltrim::platform {

// Replaces the content of file with text. A file that is a symbolic link stays
// one: the file it leads to is replaced. The replacement keeps the old file's
// permissions (a new file gets what the umask gives). False when it cannot be
// written, or when what stands under the name is no regular file (a pipe, a
// folder, a device); no temporary file is then left behind.
bool ReplaceFileContent(const std::string& file, const std::string& text);

}  // namespace veltrim::platform
