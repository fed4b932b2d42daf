/*
 * Implements the platform IPC interface in memory so the link runs against a module inside the
 * test process. Windows, atoms and named file mappings are kept in containers. Each send takes the
 * atom from the message's low word, finds the mapping with that atom's name and carries out the
 * request records in it against memory. Tests set windows, memory, scriptedSends and replyValue
 * first, then inspect sends, wParams and the live mappings and atoms.
 */
#pragma once
// An in-process module for the link's tests: it serves the request block from a
// 64 KiB offset memory like the real module, and can be told to fail sends.
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/IpcSystem.h"

namespace veltrim::test {

class FakeModule final : public platform::IpcSystem {
 public:
  // Setup.
  std::set<std::string> windows{"UIPCMAIN", "FS98MAIN"};
  // Every offset and size used by putLong or by a request record must stay within these 0x10000
  // bytes.
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(0x10000, 0);
  // An undelivered outcome is returned as it is, without serving. A delivered one falls through to
  // serve the block and reply with replyValue.
  std::deque<platform::SendOutcome> scriptedSends;  // used before serving, one per send
  std::uint32_t replyValue = 1;

  // Stores the four bytes of value in host byte order.
  void putLong(std::uint32_t offset, std::uint32_t value) { std::memcpy(&memory[offset], &value, 4); }

  // What happened.
  int sends = 0;
  std::vector<std::uint64_t> wParams;
  std::set<std::string> liveMappings() const {
    std::set<std::string> names;
    for (const auto& [handle, mapping] : mappings_) names.insert(mapping.name);
    return names;
  }
  std::size_t liveAtoms() const { return atoms_.size(); }

  platform::WindowHandle findWindow(std::string_view className) override {
    // Any listed class name gives handle 7, and any other name gives 0.
    return windows.count(std::string(className)) != 0 ? 7 : 0;
  }
  std::uint32_t registerWindowMessage(std::string_view) override { return 0xC0DE; }
  // Atoms count up from 0xC001 and are never reused, even after deletion.
  platform::Atom addGlobalAtom(std::string_view name) override {
    const platform::Atom atom = nextAtom_++;
    atoms_[atom] = std::string(name);
    return atom;
  }
  void deleteGlobalAtom(platform::Atom atom) override { atoms_.erase(atom); }
  std::string globalAtomName(platform::Atom atom) override {
    auto it = atoms_.find(atom);
    return it == atoms_.end() ? std::string() : it->second;
  }
  platform::MappingHandle createFileMapping(std::string_view name, std::size_t size) override {
    for (const auto& [handle, mapping] : mappings_) {
      // A name that is already mapped gets 0 instead of a second mapping.
      if (mapping.name == name) return 0;
    }
    const platform::MappingHandle handle = nextMapping_++;
    mappings_[handle] = {std::string(name), std::vector<std::uint8_t>(size, 0)};
    return handle;
  }
  // std::map::at throws for a handle that was never created or is already closed.
  std::uint8_t* mapView(platform::MappingHandle handle) override { return mappings_.at(handle).bytes.data(); }
  void unmapView(std::uint8_t*) override {}
  void closeMapping(platform::MappingHandle handle) override { mappings_.erase(handle); }

  platform::SendOutcome sendMessageTimeout(platform::WindowHandle, std::uint32_t, std::uint64_t wParam, std::int64_t,
                                           std::uint32_t) override {
    ++sends;
    wParams.push_back(wParam);
    if (!scriptedSends.empty()) {
      const auto outcome = scriptedSends.front();
      scriptedSends.pop_front();
      if (!outcome.delivered) return outcome;
    }
    // The atom's name picks the mapping to serve; names are unique, so at most one block is served
    // per send.
    const auto name = globalAtomName(static_cast<platform::Atom>(wParam & 0xFFFF));
    for (auto& [handle, mapping] : mappings_) {
      if (mapping.name == name) serve(mapping.bytes.data());
    }
    return {true, replyValue, 0};
  }

 private:
  struct Mapping {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };

  static std::uint32_t longAt(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }

  // Walks records laid out as id, offset and size longs until an id of 0. Id 1 is a read: its data
  // goes at +16 and the record takes 16 + size bytes. Any other id is a write: its data starts at
  // +12 and the record takes 12 + size bytes. For example, a 4-byte read at the start puts the
  // next record at 20.
  void serve(std::uint8_t* block) {
    std::size_t at = 0;
    for (;;) {
      const std::uint32_t id = longAt(block + at);
      if (id == 0) return;
      const std::uint32_t offset = longAt(block + at + 4);
      const std::uint32_t size = longAt(block + at + 8);
      if (id == 1) {
        std::memcpy(block + at + 16, &memory[offset], size);
        at += 16 + size;
      } else {
        // The client's version word is taken, but the simulator word keeps its mark.
        if (offset != 0x330A) std::memcpy(&memory[offset], block + at + 12, size);
        at += 12 + size;
      }
    }
  }

  std::map<platform::Atom, std::string> atoms_;
  std::map<platform::MappingHandle, Mapping> mappings_;
  platform::Atom nextAtom_ = 0xC001;
  platform::MappingHandle nextMapping_ = 1;
};

}  // namespace veltrim::test
