#pragma once
// The Windows side's services through the Win32 API. Only its .cpp sees
// <windows.h>; handles travel as the plain numbers of platform::IpcSystem.
#include "WindowsSystem.h"

namespace veltrim::relay {

class Win32System final : public WindowsSystem {
 public:
  platform::WindowHandle findWindow(std::string_view className) override;
  std::uint32_t registerWindowMessage(std::string_view name) override;
  platform::Atom addGlobalAtom(std::string_view name) override;
  void deleteGlobalAtom(platform::Atom atom) override;
  std::string globalAtomName(platform::Atom atom) override;
  // Page-file-backed, read-write; 0 also when a mapping of that name exists.
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override;
  std::uint8_t* mapView(platform::MappingHandle mapping) override;
  void unmapView(std::uint8_t* view) override;
  void closeMapping(platform::MappingHandle mapping) override;
  // SendMessageTimeout with SMTO_BLOCK. A time-out reports no error code.
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t lParam, std::uint32_t timeoutMs) override;
  std::uint32_t currentProcessId() override;
};

}  // namespace veltrim::relay
