#pragma once
// A per-user table of names and their numbers in a file that every process of the
// user shares (registered window messages, global atoms). Each operation locks the
// file (flock), reads it, changes it and writes it back, so processes never see
// each other's half-written tables.
//
// File layout, one entry a line after a header that counts the changes:
//   veltrim-table <16 hex digits: generation>
//   <number, 4 hex digits> <use count> <name>
// Names compare case-insensitively (ASCII); the spelling of the first use stays.
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrim::platform {

class NameTable {
 public:
  NameTable(std::string path, std::uint32_t firstNumber, std::uint32_t lastNumber);

  // The number of name, adding it with the lowest free number when it is new.
  // counted: every call adds a use that release() takes back (atoms); otherwise the
  // entry stays for good (registered messages). 0 when the name cannot be stored
  // (empty, over 255 characters, a line break or NUL, the table full, a file error).
  std::uint32_t intern(std::string_view name, bool counted);

  // Takes back one use; the entry goes with its last use. False when unknown.
  bool release(std::uint32_t number);

  // The name stored under number; empty when none is.
  std::string nameOf(std::uint32_t number) const;

  // The change count of the table, read from an open descriptor of the file without
  // locking (the header is rewritten in place, never shortened). 0 when the file
  // does not exist yet.
  static std::uint64_t readGeneration(int fd);

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::uint32_t first_;
  std::uint32_t last_;
};

}  // namespace veltrim::platform
