#pragma once
// The Windows side of the relay for its native tests: top-level windows by class,
// the relay's mapping and atom, and a module behind the windows that serves the
// block in the relay's mapping against 64 KiB of memory, or fails as a test asks.
// Thread-safe: the relay's halves run on threads of their own while the test acts
// as the program.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "WindowsSystem.h"

namespace veltrim::test {

class FakeWindows final : public relay::WindowsSystem {
 public:
  enum class Module {
    Serve,          // walks the block: reads filled, writes kept and journaled; reply 1
    Reply,          // replies `reply` and touches nothing
    TimeOut,        // the send times out (no error code); the module keeps the block
    Fail,           // the send fails with ERROR_INVALID_WINDOW_HANDLE
    FailAndVanish,  // the window goes as the send reaches it
    Corrupt,        // serves, then changes the first record's size
  };
  enum class Step { None, Message, Atom, Mapping, View };

  struct Write {
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Write&) const = default;
  };

  FakeWindows() {
    store(0x3304, 0x49740002);  // the module's version, "4.974b"
    store(0x3308, 0xFADE0008);  // FSX
  }

  // Windows and module behaviour, from the test's thread. A class's newest
  // window is the one a look finds.
  platform::WindowHandle showWindow(const std::string& className) {
    std::lock_guard lock(mutex_);
    windows_[className].push_back(nextWindow_);
    return nextWindow_++;
  }
  void hideWindow(const std::string& className) {
    std::lock_guard lock(mutex_);
    windows_.erase(className);
  }
  void destroyWindow(platform::WindowHandle window) {
    std::lock_guard lock(mutex_);
    forget(window);
  }
  // The window the last message of the link went to.
  platform::WindowHandle lastWindow() {
    std::lock_guard lock(mutex_);
    return lastWindow_;
  }
  void behave(Module module, std::uint32_t reply = 0) {
    std::lock_guard lock(mutex_);
    module_ = module;
    reply_ = reply;
  }
  // While busy, a send behind a timed-out one times out too.
  void busy(bool stillBusy) {
    std::lock_guard lock(mutex_);
    busy_ = stillBusy;
  }
  void failAt(Step step) { failing_ = step; }
  void store(std::uint32_t offset, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    std::memcpy(&memory_[offset], &value, 4);
  }
  std::vector<Write> journal() {
    std::lock_guard lock(mutex_);
    return journal_;
  }
  int ipcSends() {
    std::lock_guard lock(mutex_);
    return ipcSends_;
  }
  int settles() {
    std::lock_guard lock(mutex_);
    return settles_;
  }
  // What the relay still holds of the Windows side.
  bool holdsAnything() { return !atoms_.empty() || mappings_ != 0 || views_ != 0; }

  platform::WindowHandle findWindow(std::string_view className) override {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(std::string(className));
    return found == windows_.end() || found->second.empty() ? 0 : found->second.back();
  }
  std::uint32_t registerWindowMessage(std::string_view) override { return failing_ == Step::Message ? 0 : kIpcMessage; }
  platform::Atom addGlobalAtom(std::string_view name) override {
    if (failing_ == Step::Atom) return 0;
    atoms_[kAtom] = std::string(name);
    return kAtom;
  }
  void deleteGlobalAtom(platform::Atom atom) override { atoms_.erase(atom); }
  std::string globalAtomName(platform::Atom atom) override {
    const auto found = atoms_.find(atom);
    return found == atoms_.end() ? std::string() : found->second;
  }
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override {
    if (failing_ == Step::Mapping || size != view_.size()) return 0;
    mappingName = std::string(name);
    return ++mappings_;
  }
  std::uint8_t* mapView(platform::MappingHandle) override {
    if (failing_ == Step::View) return nullptr;
    ++views_;
    return view_.data();
  }
  void unmapView(std::uint8_t*) override { --views_; }
  void closeMapping(platform::MappingHandle) override { --mappings_; }
  std::uint32_t currentProcessId() override { return 0x2A; }

  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t, std::uint32_t) override {
    std::lock_guard lock(mutex_);
    bool known = false;
    for (const auto& [className, handles] : windows_) {
      for (const platform::WindowHandle handle : handles) known = known || handle == window;
    }
    if (!known) return {false, 0, kInvalidWindowHandle};
    if (message == 0) {
      ++settles_;
      return busy_ ? platform::SendOutcome{false, 0, 0} : platform::SendOutcome{true, 0, 0};
    }
    if (message != kIpcMessage || (wParam & 0xFFFF) != kAtom) return {true, 0, 0};
    ++ipcSends_;
    lastWindow_ = window;
    switch (module_) {
      case Module::Serve:
        return {true, serve() ? 1u : 0u, 0};
      case Module::Reply:
        return {true, reply_, 0};
      case Module::TimeOut:
        busy_ = true;
        return {false, 0, 0};
      case Module::Fail:
        return {false, 0, kInvalidWindowHandle};
      case Module::FailAndVanish:
        forget(window);
        return {false, 0, kInvalidWindowHandle};
      case Module::Corrupt:
        serve();
        view_[8] ^= 1;
        return {true, 1, 0};
    }
    return {true, 0, 0};
  }

  std::string mappingName;

 private:
  static constexpr std::uint32_t kIpcMessage = 0xC123;
  static constexpr platform::Atom kAtom = 0xC0DE;
  static constexpr std::uint32_t kInvalidWindowHandle = 1400;

  void forget(platform::WindowHandle window) {
    for (auto& [className, handles] : windows_) std::erase(handles, window);
  }
  std::uint32_t field(std::size_t at) const {
    std::uint32_t value = 0;
    std::memcpy(&value, &view_[at], 4);
    return value;
  }
  // The module's walk of the block (the relay has checked it).
  bool serve() {
    for (std::size_t at = 0; at + 12 <= view_.size();) {
      const std::uint32_t id = field(at) & 0xFFFF;
      if (id == 0) return true;
      const std::uint32_t offset = field(at + 4);
      const std::uint32_t size = field(at + 8);
      const std::size_t data = at + (id == 1 ? 16 : 12);
      if ((id != 1 && id != 2) || offset + size > memory_.size() || data + size > view_.size()) return false;
      if (id == 1) {
        std::memcpy(&view_[data], &memory_[offset], size);
      } else {
        // The client's version word is taken, not stored over the simulator word.
        if (offset != 0x330A) std::memcpy(&memory_[offset], &view_[data], size);
        journal_.push_back({offset, std::vector<std::uint8_t>(&view_[data], &view_[data] + size)});
      }
      at = data + size;
    }
    return false;
  }

  std::mutex mutex_;
  std::map<std::string, std::vector<platform::WindowHandle>> windows_;
  platform::WindowHandle lastWindow_ = 0;
  platform::WindowHandle nextWindow_ = 0x10010;
  Module module_ = Module::Serve;
  std::uint32_t reply_ = 0;
  bool busy_ = false;
  int ipcSends_ = 0;
  int settles_ = 0;
  Step failing_ = Step::None;
  std::map<platform::Atom, std::string> atoms_;
  int mappings_ = 0;
  int views_ = 0;
  std::array<std::uint8_t, 0x8000> view_{};
  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(0x10000);
  std::vector<Write> journal_;
};

}  // namespace veltrim::test
