/*
 * Bridges the Windows program to its Unix surroundings under Wine: UTF-8 and UTF-16 conversions,
 * Unix paths mapped through Wine's own kernel32 function when it is there, the parent process
 * looked for under /proc, the command line and environment read in wide form, and Win32 error
 * codes turned into text. Each function converts to wide strings on the way in and back to UTF-8
 * on the way out, so callers deal only in UTF-8.
 */
#include "WineHost.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cwchar>

namespace veltrim::sim {
namespace {

// Asks for the size first, then converts into a string of exactly that size; a failed or empty
// conversion gives an empty string, and with an explicit length no terminator is written.
std::string utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring wide(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
  return result;
}

// Wine's kernel32 has it (and Windows has not): the Windows form of a Unix path,
// on the heap of the process.
using DosFileName = WCHAR*(CDECL*)(const char*);

// Looked up by name at run time, so the same program runs on Windows, where the lookup gives
// nullptr.
DosFileName dosFileNameOfWine() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<DosFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
}

}  // namespace

std::wstring WindowsPath(const std::string& path) {
  // Looked up once, on the first call.
  static const DosFileName dosFileName = dosFileNameOfWine();
  // Only paths that start with '/' are mapped; relative and Windows paths are converted as they
  // stand, as is any path whose mapping fails.
  if (path.starts_with('/') && dosFileName != nullptr) {
    if (WCHAR* converted = dosFileName(path.c_str()); converted != nullptr) {
      std::wstring result(converted);
      // The result is allocated on the process heap, so it is copied and then freed there.
      HeapFree(GetProcessHeap(), 0, converted);
      return result;
    }
  }
  return wide(path);
}

bool UnixProcessRunning(long pid) {
  // Under Wine /proc/PID maps to a Windows path that has attributes while the process exists.
  return GetFileAttributesW(WindowsPath("/proc/" + std::to_string(pid)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> CommandLineWords() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 0; words != nullptr && i < count; ++i)
    result.push_back(utf8(words[i], static_cast<int>(wcslen(words[i]))));
  if (words != nullptr) LocalFree(words);
  return result;
}

std::string EnvironmentVariable(const char* name) {
  const std::wstring wideName = wide(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  // 0 means the variable is not set; a set but empty variable also ends as an empty string, since
  // converting zero characters gives nothing.
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  // The first call's size counts the terminator; the second call returns the length without it, so
  // the terminator is left out of the conversion.
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  return utf8(value.data(), static_cast<int>(length));
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string description = length > 0 ? utf8(text, static_cast<int>(length)) : std::string();
  if (text != nullptr) LocalFree(text);
  // System texts end in a period and a line break; stripping them lets the text sit inside the
  // parentheses, as in "error 5 (Access is denied)".
  while (!description.empty() && (description.back() == '\n' || description.back() == '\r' ||
                                  description.back() == ' ' || description.back() == '.')) {
    description.pop_back();
  }
  return "error " + std::to_string(code) + (description.empty() ? "" : " (" + description + ")");
}

}  // namespace veltrim::sim
