// The stand-in's files over Win32, for veltrim-sim-win (see SimFiles.h).
#include "SimFiles.h"

#include <windows.h>

#include "WineHost.h"

namespace veltrim::sim {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How many temporary names ReplaceFile tries before it gives up.
constexpr int kTemporaryNames = 100;

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Loops because WriteFile may write fewer bytes than asked; a call that writes nothing counts as
// failure, so the loop cannot spin.
bool writeAll(HANDLE file, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    DWORD put = 0;
    if (!WriteFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &put, nullptr) || put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, std::string& error) {
  const std::wstring name = WindowsPath(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  // Checked by name before opening, so a directory or device is refused without a handle.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    error = path + ": not a regular file";
    return std::nullopt;
  }
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  std::optional<std::string> text;
  // The handle must be a disk file; a pipe or console named by path is refused here.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    error = path + ": not a regular file";
  } else if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
    error = path + ": larger than " + std::to_string(limit) + " bytes";
  } else {
    text.emplace();
    char buffer[8192];
    DWORD got = 0;
    bool read = false;
    // Stops at end of file (got 0) or once text passes limit: with limit 10000 and a file grown to
    // 16384 bytes, it stops after the second 8192-byte piece.
    while ((read = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0 && text->size() <= limit) {
      text->append(buffer, got);
    }
    // Either failure resets text, so the caller gets nullopt together with error.
    if (!read || text->size() > limit) {
      error = path + (!read ? ": cannot be read" : ": grew while it was read");
      text.reset();
    }
  }
  CloseHandle(file);
  return text;
}

bool ReplaceFile(const std::string& path, const std::string& text) {
  const std::wstring target = WindowsPath(path);
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  // CREATE_NEW: a name nothing stands under, so nothing planted there is written
  // through; what an earlier run left is stepped over.
  for (int attempt = 0; attempt < kTemporaryNames && file == INVALID_HANDLE_VALUE; ++attempt) {
    // For process 1234 the names tried are target plus ".1234-0.new", ".1234-1.new" and so on.
    temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".new";
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Any failure other than an existing name ends at once; an existing name moves on to the next
    // attempt.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  // Flushed before the move so the file put in place holds all the text.
  const bool written = writeAll(file, text) && FlushFileBuffers(file);
  // The handle is closed before the move; on any failure the temporary file is deleted and the
  // target keeps its old content.
  if (!CloseHandle(file) || !written ||
      !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// The ready file holds the process id and a newline, replaced as a whole.
bool WriteReadyFile(const std::string& path) { return ReplaceFile(path, std::to_string(GetCurrentProcessId()) + "\n"); }

void RemoveFile(const std::string& path) { DeleteFileW(WindowsPath(path).c_str()); }

JournalFile::~JournalFile() { close(); }

bool JournalFile::open(const std::string& path, std::string& error) {
  // Append access alone: every write goes to the end of the file as it is then,
  // even when a reader has emptied it meanwhile.
  const HANDLE file = CreateFileW(WindowsPath(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemErrorText(GetLastError());
    return false;
  }
  // The old handle is closed only after the new one opened, so a failed open keeps the journal
  // that was open; CREATE_ALWAYS empties an existing file.
  close();
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

// -1 marks that no handle is held.
bool JournalFile::isOpen() const { return handle_ != -1; }

void JournalFile::append(const char* data, std::size_t size) {
  if (handle_ == -1) return;
  DWORD put = 0;
  WriteFile(handleOf(handle_), data, static_cast<DWORD>(size), &put, nullptr);
}

void JournalFile::close() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
  handle_ = -1;
}

}  // namespace veltrim::sim
