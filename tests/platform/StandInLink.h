#pragma once
// The client half of the link, built straight on the IPC layer, so the layer and
// the stand-in can be checked without the program's link class.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/UnixIpcSystem.h"

namespace veltrim::test {

// A request block as the link lays it out.
class BlockBuilder {
 public:
  BlockBuilder& read(std::uint32_t offset, std::uint32_t size) {
    put(1).put(offset).put(size).put(0);
    bytes.resize(bytes.size() + size);
    return *this;
  }
  BlockBuilder& write(std::uint32_t offset, const std::vector<std::uint8_t>& data) {
    put(2).put(offset).put(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  BlockBuilder& end() { return put(0); }
  BlockBuilder& put(std::uint32_t field) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

class StandInLink {
 public:
  static constexpr std::size_t kMappingSize = 0x8000;

  explicit StandInLink(const char* windowClass = "UIPCMAIN") {
    window = ipc.findWindow(windowClass);
    message = ipc.registerWindowMessage("FSASMLIB:IPC");
    char name[32];
    std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
    mapping = ipc.createFileMapping(name, kMappingSize);
    atom = ipc.addGlobalAtom(name);
    view = ipc.mapView(mapping);
    if (window == 0 || message == 0 || mapping == 0 || atom == 0 || view == nullptr) {
      throw std::runtime_error("cannot open the link to the stand-in");
    }
  }
  ~StandInLink() {
    ipc.unmapView(view);
    ipc.closeMapping(mapping);
    ipc.deleteGlobalAtom(atom);
  }
  StandInLink(const StandInLink&) = delete;
  StandInLink& operator=(const StandInLink&) = delete;

  // Puts the block into the mapping and sends the message with the atom.
  platform::SendOutcome exchange(const BlockBuilder& block, std::uint32_t timeoutMs = 2000) {
    std::memcpy(view, block.bytes.data(), block.bytes.size());
    return ipc.sendMessageTimeout(window, message, atom, 0, timeoutMs);
  }
  // The data bytes of the record whose data starts at position in the block.
  std::vector<std::uint8_t> bytesAt(std::size_t position, std::size_t size) const {
    return {view + position, view + position + size};
  }

  system::UnixIpcSystem ipc;
  platform::WindowHandle window = 0;
  std::uint32_t message = 0;
  platform::MappingHandle mapping = 0;
  platform::Atom atom = 0;
  std::uint8_t* view = nullptr;
};

}  // namespace veltrim::test
