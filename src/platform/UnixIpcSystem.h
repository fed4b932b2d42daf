/*
 * Declares the system IPC layer with every operation answered inline as nothing found or done: no
 * window, message and atom number 0, an empty atom name, mapping handle 0 with no view, clearing
 * calls that do nothing, and sends that fail with error code 1 and value 0.
 */
#pragma once
#include "platform/IpcSystem.h"

namespace veltrim::platform {

// The real IPC layer (placeholder until the socket layer lands: finds no window).
class UnixIpcSystem final : public IpcSystem {
 public:
  WindowHandle findWindow(std::string_view) override { return 0; }
  std::uint32_t registerWindowMessage(std::string_view) override { return 0; }
  Atom addGlobalAtom(std::string_view) override { return 0; }
  void deleteGlobalAtom(Atom) override {}
  std::string globalAtomName(Atom) override { return {}; }
  MappingHandle createFileMapping(std::string_view, std::size_t) override { return 0; }
  std::uint8_t* mapView(MappingHandle) override { return nullptr; }
  void unmapView(std::uint8_t*) override {}
  void closeMapping(MappingHandle) override {}
  SendOutcome sendMessageTimeout(WindowHandle, std::uint32_t, std::uint64_t, std::int64_t,
                                 std::uint32_t) override {
    return {false, 0, 1};
  }
};

}  // namespace veltrim::platform
