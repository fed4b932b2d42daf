#pragma once
// The checks that end the program when a file or folder is unusable, the one way
// the program's files are read, opening documents with their associated program,
// and where the system keeps its libraries and regional settings.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/FatalFailure.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"

namespace veltrim::platform {

// What stands under a path, a symbolic link followed to what it leads to.
enum class FileKind { Missing, Regular, NotRegular };
FileKind KindOfFile(const std::string& path);

// A whole file as a reader gets it, or why it got nothing.
struct FileContent {
  // LargerThanBound and GrewWhileRead come only to a reader that set a bound.
  enum class Outcome { Read, Missing, NotRegular, Unreadable, LargerThanBound, GrewWhileRead };
  Outcome outcome = Outcome::Missing;
  std::string text;
  bool read() const { return outcome == Outcome::Read; }
  // "does not exist", "is not a regular file", "cannot be read", "is too large"
  // or "grew while it was read"; empty when read.
  std::string problem() const;
};

// Every file the program reads comes through here. Only a regular file (or a
// link to one) is read: a pipe, a folder or a device under the name is refused at
// once and never waited on, whatever is put there meanwhile. With maxBytes, a
// file that holds more is refused: at once when its size says so, else as soon
// as more than maxBytes have come (it grew while it was read, or says less than
// it holds, as the files of /proc do).
FileContent ReadRegularFile(const std::string& path, std::optional<std::size_t> maxBytes = std::nullopt);

// When nothing (no file and no folder) exists at path: message box path +
// " not found" (exclamation icon, title "File error") through fatal, which ends
// the program.
void RequireFile(const std::string& path, const FatalHandler& fatal);

// Write test of folder: writes folder + "/test.txt" holding the quoted field
// "test", reads the field back and deletes the file. On a failure a message box
// "Couldn't  write to <folder>" or "Couldn't  read from <folder>" with the line
// "Check your file permissions", through fatal, which ends the program.
void CheckFileAccess(const std::string& folder, const FatalHandler& fatal);

// The folder of the system's shared libraries that the program loads (where the
// C++ runtime came from), without a trailing "/"; VELTRIM_SYSTEM_FOLDER, when
// set and not empty, stands in for it.
std::string GetSystemFolder();

// The decimal separator of the user's regional settings (LC_NUMERIC's; "." when
// the locale cannot be read), looked up afresh on each call. The start-up keeps it
// in StartValues::DecimalSeparator, which the number conversions are handed.
std::string GetDecimalSeparator();

// Opens target (a document path or a web address) with its associated program;
// reports a failure of the shell in a message box "Browser Unavailable", whose
// last line names target, so that the user can open it by hand.
void OpenWithShell(Shell& shell, MessageBoxService& messages, const std::string& target);

}  // namespace veltrim::platform
