#pragma once
// Private-profile (INI) files as the program has always read and written them:
// "[section]" headers and "key=value" lines, sections and keys found without
// regard to case, lines ending in CR LF.
//
// A write changes only the one line of its key (or adds the section and the key);
// every other line of the file, comments and unknown keys included, stays byte for
// byte as it was.
#include <cstddef>
#include <string>
#include <string_view>

namespace veltrim::platform {

// The value of key in section of file, at most bufferSize - 1 characters of it;
// fallback when the file, the section or the key is missing, and when the file is
// no regular file (a pipe, a folder, a device: never waited on). Blanks around
// the value and one pair of enclosing quotes are dropped.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                                    std::size_t bufferSize, const std::string& file);

// Sets key in section of file to value, creating the file, the section and the key
// as needed. The file is replaced as a whole (a temporary file beside it, renamed
// over it; through a symbolic link the link's target is replaced and the link
// stays), so a write that fails leaves the old file as it was. False when the file
// cannot be read or written, or is no regular file.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file);

}  // namespace veltrim::platform
