/*
 * Lays out the exchange area's slots at fixed offsets in the mapped memory. reset() clears the
 * words and writes the token before it publishes the mark, and token() reads the token back only
 * once the mark is seen. The request and answer slots are plain reads and writes; their ordering
 * comes from the counter words.
 */
#include "ExchangeArea.h"

#include <algorithm>
#include <cstring>

namespace veltrim::relay {

using channel::GetQuad;
using channel::PutQuad;
using simlink::LoadLong;
using simlink::StoreLong;

void ExchangeArea::reset(std::uint64_t token) {
  // Clears every byte below the block (the words, the token and the request and answer slots), so
  // each counter and sleep mark starts at 0; the block itself is left as it is.
  std::fill(memory_.begin(), memory_.begin() + kBlock, std::uint8_t{0});
  PutQuad(memory_.data() + kToken, token);
  // Orders the clearing and the token before the mark, so a reader that sees kMagic also sees
  // them.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  store(Mark, kMagic);
}

std::uint64_t ExchangeArea::token() const {
  if (!mapped() || load(Mark) != kMagic) return 0;
  return GetQuad(memory_.data() + kToken);
}

void ExchangeArea::putRequest(channel::Kind kind, std::uint64_t window, std::span<const std::uint8_t> block) {
  if (!block.empty()) std::memcpy(memory_.data() + kBlock, block.data(), block.size());
  StoreLong(memory_.data() + kRequest, static_cast<std::uint32_t>(kind));
  StoreLong(memory_.data() + kRequest + 4, static_cast<std::uint32_t>(block.size()));
  PutQuad(memory_.data() + kRequest + 8, window);
}

channel::Kind ExchangeArea::requestKind() const {
  return static_cast<channel::Kind>(LoadLong(memory_.data() + kRequest));
}

std::uint64_t ExchangeArea::requestWindow() const { return GetQuad(memory_.data() + kRequest + 8); }

std::span<std::uint8_t> ExchangeArea::requestBlock() {
  // The count comes from the other half, so it is clamped to kBlockLimit and the span cannot reach
  // past the block's room.
  const std::size_t bytes = std::min<std::size_t>(LoadLong(memory_.data() + kRequest + 4), channel::kBlockLimit);
  return memory_.subspan(kBlock, bytes);
}

void ExchangeArea::putAnswer(const channel::SendResult& result) {
  StoreLong(memory_.data() + kAnswer, result.delivered ? 1 : 0);
  StoreLong(memory_.data() + kAnswer + 4, result.reply);
  StoreLong(memory_.data() + kAnswer + 8, result.errorCode);
}

channel::SendResult ExchangeArea::answer() const {
  const std::uint8_t* at = memory_.data() + kAnswer;
  return {LoadLong(at) != 0, LoadLong(at + 4), LoadLong(at + 8)};
}

}  // namespace veltrim::relay
