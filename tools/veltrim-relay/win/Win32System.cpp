/*
 * Implements the WindowsSystem services by passing each call to the matching ANSI Win32 function.
 * It turns string_view arguments into NUL-terminated strings, and turns the platform's integer
 * handles into HWND or HANDLE and back through uintptr_t. The methods keep no state and do not
 * depend on each other. Beyond conversion, createFileMapping refuses a name that is already in
 * use, and sendMessageTimeout tells time-outs apart from other failures.
 */
#include "win/Win32System.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace veltrim::relay {
namespace {

// The value passes through uintptr_t so that the cast back to a pointer starts from an integer of
// pointer width, whatever the width of the handle type.
HWND asWindow(platform::WindowHandle handle) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)); }
HANDLE asHandle(platform::MappingHandle handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

}  // namespace

platform::WindowHandle Win32System::findWindow(std::string_view className) {
  const std::string name(className);
  return reinterpret_cast<std::uintptr_t>(FindWindowExA(nullptr, nullptr, name.c_str(), nullptr));
}

std::uint32_t Win32System::registerWindowMessage(std::string_view name) {
  return RegisterWindowMessageA(std::string(name).c_str());
}

platform::Atom Win32System::addGlobalAtom(std::string_view name) { return GlobalAddAtomA(std::string(name).c_str()); }

void Win32System::deleteGlobalAtom(platform::Atom atom) { GlobalDeleteAtom(atom); }

std::string Win32System::globalAtomName(platform::Atom atom) {
  char name[256] = {};
  // GlobalGetAtomNameA returns the number of characters copied, or 0 on failure, so an unknown
  // atom gives an empty string; 256 bytes hold the longest atom name.
  const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
  return std::string(name, length);
}

platform::MappingHandle Win32System::createFileMapping(std::string_view name, std::size_t size) {
  // size becomes the low DWORD with a zero high word, so only sizes below 4 GiB are passed
  // through.
  const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                            std::string(name).c_str());
  if (mapping == nullptr) return 0;
  // CreateFileMapping also succeeds for an existing name and returns a handle to that mapping.
  // Only GetLastError, read straight after the call, tells the two cases apart.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Someone else's memory under this process's name: never to be written into.
    CloseHandle(mapping);
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(mapping);
}

std::uint8_t* Win32System::mapView(platform::MappingHandle mapping) {
  // A length of 0 maps the whole mapping; MapViewOfFile gives nullptr on failure.
  return static_cast<std::uint8_t*>(MapViewOfFile(asHandle(mapping), FILE_MAP_WRITE, 0, 0, 0));
}

void Win32System::unmapView(std::uint8_t* view) { UnmapViewOfFile(view); }

void Win32System::closeMapping(platform::MappingHandle mapping) { CloseHandle(asHandle(mapping)); }

platform::SendOutcome Win32System::sendMessageTimeout(platform::WindowHandle window, std::uint32_t message,
                                                      std::uint64_t wParam, std::int64_t lParam,
                                                      std::uint32_t timeoutMs) {
  DWORD_PTR reply = 0;
  // Clearing the error first means a failure that sets no code is reported with error 0, the same
  // as a time-out.
  SetLastError(ERROR_SUCCESS);
  if (SendMessageTimeoutA(asWindow(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam),
                          SMTO_BLOCK, timeoutMs, &reply) != 0) {
    return {true, static_cast<std::uint32_t>(reply), 0};
  }
  const DWORD error = GetLastError();
  // A time-out is no error of the system's: the window may still answer later.
  if (error == ERROR_TIMEOUT) return {false, 0, 0};
  return {false, 0, static_cast<std::uint32_t>(error)};
}

std::uint32_t Win32System::currentProcessId() { return GetCurrentProcessId(); }

}  // namespace veltrim::relay
