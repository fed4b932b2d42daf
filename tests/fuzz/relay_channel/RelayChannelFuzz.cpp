// The channel between the relay's halves reads what the other half sends: the
// frames of the socket, however the stream is cut, and the channel file's text.
// Whatever comes, a frame is never longer than the largest there is, a decoded
// block lies inside its frame and within the block's limit, and nothing is read
// outside the bytes given.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RelayChannel.h"

namespace {

namespace channel = veltrim::relay::channel;

void check(bool holds) {
  if (!holds) std::abort();
}

void decode(const channel::Frame& frame) {
  check(frame.payload.size() <= channel::kPayloadLimit);
  if (const auto request = channel::DecodeWindowRequest(frame)) {
    check(request->block.size() <= channel::kBlockLimit);
    check(request->block.empty() ||
          (request->block.data() >= frame.payload.data() &&
           request->block.data() + request->block.size() <= frame.payload.data() + frame.payload.size()));
  }
  std::span<const std::uint8_t> returned;
  if (channel::DecodeResult(frame, returned)) check(returned.size() + 12 == frame.payload.size());
  static_cast<void>(channel::DecodeHello(frame));
  static_cast<void>(channel::DecodeWindows(frame));
  static_cast<void>(channel::DecodeSetup(frame));
  static_cast<void>(channel::DecodeMapped(frame));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto file = channel::ParseChannelFile(text)) {
    check(file->port != 0);
    check(channel::ParseChannelFile(channel::ChannelFileText(*file)).has_value());
  }
  FuzzedDataProvider input(data, size);
  channel::FrameReader reader;
  while (input.remaining_bytes() > 0) {
    const std::vector<std::uint8_t> piece = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(1, 64));
    reader.append(piece.data(), piece.size());
    for (channel::Frame frame; reader.next(frame);) decode(frame);
  }
  return 0;
}
