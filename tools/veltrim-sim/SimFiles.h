#pragma once
// The files of the module stand-in (scenarios, the journal, the ready and control
// files), with one implementation for each system: SimFiles.cpp over POSIX for
// veltrim-sim (its reads through the program's own platform::ReadRegularFile),
// win/SimFiles.cpp over Win32 for veltrim-sim-win (where a path given in Unix
// form, as the tests and scripts give them, is reached through Wine's drive
// mapping). Standard headers only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrim::sim {

// The whole of a regular file of at most limit bytes; nullopt with error set for
// anything else ("PATH: cannot be read", "PATH: not a regular file", "PATH: larger
// than N bytes", "PATH: grew while it was read"): a device or a FIFO would never
// end, or block the module.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, std::string& error);

// The Windows program's own (veltrim-sim writes its ready file through the tools'
// shared start-up): replaces the file's content with text through a temporary
// file and a rename, so a reader never sees half of it; false when it cannot be
// written.
bool ReplaceFile(const std::string& path, const std::string& text);
// Writes the process id (and a line end) to path, as ReplaceFile.
bool WriteReadyFile(const std::string& path);
void RemoveFile(const std::string& path);

// A file that only grows, one whole line at a time: each append lands whole at the
// end, even when a reader empties the file meanwhile.
class JournalFile {
 public:
  JournalFile() = default;
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Opens (and empties) path; false with error (the system's reason) when it cannot.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const;
  void append(const char* data, std::size_t size);

 private:
  void close();

  // The POSIX descriptor, or the Win32 handle.
  std::intptr_t handle_ = -1;
};

}  // namespace veltrim::sim
