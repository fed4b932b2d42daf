#pragma once
// Sits between the link and the IPC layer that was in place when it was made and
// notes the read requests of every block the link sends. Make it before the link
// connects, so that it sees the link's view.
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/doubles/ForwardingIpcSystem.h"

namespace veltrim::test {

struct ReadRequest {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  bool operator==(const ReadRequest&) const = default;
};

struct SentBlock {
  std::vector<ReadRequest> reads;
  std::uint32_t bytes = 0;  // the whole block, end mark included
};

class RequestRecorder final : public ForwardingIpcSystem {
 public:
  using ForwardingIpcSystem::ForwardingIpcSystem;
  std::vector<SentBlock> blocks;

  std::uint8_t* mapView(platform::MappingHandle mapping) override {
    return view_ = ForwardingIpcSystem::mapView(mapping);
  }
  void unmapView(std::uint8_t* view) override {
    if (view == view_) view_ = nullptr;
    ForwardingIpcSystem::unmapView(view);
  }
  platform::SendOutcome sendMessageTimeout(platform::WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                                           std::int64_t lParam, std::uint32_t timeoutMs) override {
    if (view_ != nullptr) blocks.push_back(readBlock());
    return ForwardingIpcSystem::sendMessageTimeout(window, message, wParam, lParam, timeoutMs);
  }

 private:
  std::uint32_t field(std::uint32_t at) const {
    std::uint32_t value;
    std::memcpy(&value, view_ + at, 4);
    return value;
  }
  SentBlock readBlock() const {
    SentBlock block;
    std::uint32_t at = 0;
    for (;;) {
      const std::uint32_t id = field(at) & 0xFFFF;
      if (id == 1) {
        block.reads.push_back({field(at + 4), field(at + 8)});
        at += 16 + field(at + 8);
      } else if (id == 2) {
        at += 12 + field(at + 8);
      } else {
        block.bytes = at + 4;
        return block;
      }
    }
  }

  std::uint8_t* view_ = nullptr;
};

}  // namespace veltrim::test
