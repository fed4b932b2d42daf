#pragma once
// The exchange area: a small file in the runtime folder that both halves map (the
// native half directly, the Windows half through Wine's drive of the Unix root),
// through which an exchange crosses without a system call while both halves are
// busy. Each side waits for the other by watching a counter for a short while and
// then sleeps on the channel's socket, saying so in the area first; the other side
// rings (a Ring frame on the socket) only when it sees the sleeper's mark. The
// marks and the counters are written and read in one total order (a store, then a
// load of the other side's word), so no ring is ever missed.
//
// Standard C++ only: both halves build it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "RelayChannel.h"

namespace veltrim::relay {

class ExchangeArea {
 public:
  static constexpr std::size_t kBytes = 0x9000;
  static constexpr std::uint32_t kMagic = 0x41585256;  // "VRXA"
  static constexpr const char* kFileName = "veltrim-relay.exchange";

  // Words of the area, each on a cache line of its own.
  enum Word : std::size_t {
    Mark = 0,             // kMagic once the native half has made the area ready
    RequestCount = 64,    // native half: the number of the request in the area
    AnswerCount = 128,    // Windows half: the number of the request answered
    WindowsAsleep = 192,  // Windows half: 1 while it sleeps on the socket
    NativeAsleep = 256,   // native half: 1 while it sleeps on the socket
  };

  // memory: the whole mapped file (kBytes), or empty for none.
  explicit ExchangeArea(std::span<std::uint8_t> memory = {}) : memory_(memory) {}
  bool mapped() const { return memory_.size() >= kBytes; }

  // The native half's preparation for a Windows half: the mark, the token it must
  // read back, and every word at 0.
  void reset(std::uint64_t token);
  // What the area says about itself: the token when it holds the mark, else 0.
  std::uint64_t token() const;

  std::uint32_t load(Word word) const { return ref(word).load(std::memory_order_seq_cst); }
  void store(Word word, std::uint32_t value) { ref(word).store(value, std::memory_order_seq_cst); }

  // The request: Exchange or Settle, the window and the block's bytes in block().
  void putRequest(channel::Kind kind, std::uint64_t window, std::span<const std::uint8_t> block);
  channel::Kind requestKind() const;
  std::uint64_t requestWindow() const;
  // The block's bytes of the request (at most the block's room), or of the answer.
  std::span<std::uint8_t> requestBlock();
  void putAnswer(const channel::SendResult& result);
  channel::SendResult answer() const;
  std::span<std::uint8_t> block() { return memory_.subspan(kBlock, channel::kBlockLimit); }

 private:
  static constexpr std::size_t kToken = 8;
  static constexpr std::size_t kRequest = 320;  // kind, bytes, window
  static constexpr std::size_t kAnswer = 384;   // delivered, reply, error
  static constexpr std::size_t kBlock = 512;

  std::atomic_ref<std::uint32_t> ref(Word word) const {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(memory_.data() + word));
  }

  std::span<std::uint8_t> memory_;
};

}  // namespace veltrim::relay
