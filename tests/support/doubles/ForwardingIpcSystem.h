#pragma once
// A test's look at the link's traffic: handed to the link in place of the IPC
// layer it is made over, it passes every call on to that layer. Derived classes
// override only what they watch.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IpcSystem.h"

namespace veltrim::test {

class ForwardingIpcSystem : public platform::IpcSystem {
 public:
  explicit ForwardingIpcSystem(platform::IpcSystem& next) : next_(next) {}
  ForwardingIpcSystem(const ForwardingIpcSystem&) = delete;
  ForwardingIpcSystem& operator=(const ForwardingIpcSystem&) = delete;

  platform::WindowHandle findWindow(std::string_view className) override { return next_.findWindow(className); }
  std::uint32_t registerWindowMessage(std::string_view name) override { return next_.registerWindowMessage(name); }
  platform::Atom addGlobalAtom(std::string_view name) override { return next_.addGlobalAtom(name); }
  void deleteGlobalAtom(platform::Atom atom) override { next_.deleteGlobalAtom(atom); }
  std::string globalAtomName(platform::Atom atom) override { return next_.globalAtomName(atom); }
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override {
    return next_.createFileMapping(name, size);
  }
  std::uint8_t* mapView(platform::MappingHandle mapping) override { return next_.mapView(mapping); }
  void unmapView(std::uint8_t* view) override { next_.unmapView(view); }
  void closeMapping(platform::MappingHandle mapping) override { next_.closeMapping(mapping); }
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t lParam, std::uint32_t timeoutMs) override {
    return next_.sendMessageTimeout(window, message, wParam, lParam, timeoutMs);
  }

 private:
  platform::IpcSystem& next_;
};

}  // namespace veltrim::test
