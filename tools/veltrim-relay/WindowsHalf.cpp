#include "WindowsHalf.h"

#include <algorithm>
#include <cstring>

#include "simlink/IpcProtocol.h"

namespace veltrim::relay {
namespace {
using Clock = std::chrono::steady_clock;

long msUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<long>(std::max<long long>(left, 0));
}
}  // namespace

WindowsHalf::Joined WindowsHalf::join(HalfSocket& socket, const channel::ChannelFile& file,
                                      channel::FrameReader& reader) {
  if (!socket.sendAll(channel::EncodeHello(file.windowsKey))) return Joined::Refused;
  const auto until = Clock::now() + kWelcomeBound;
  channel::Frame frame;
  while (!reader.next(frame)) {
    if (Clock::now() >= until || socket.receive(reader, msUntil(until)) <= 0) return Joined::Refused;
  }
  if (frame.kind == channel::Kind::Busy && frame.payload.empty()) return Joined::Busy;
  if (frame.kind != channel::Kind::Welcome || frame.payload.size() != channel::kKeyBytes) return Joined::Refused;
  channel::Key key;
  std::copy(frame.payload.begin(), frame.payload.end(), key.begin());
  return channel::SameKey(key, file.relayKey) ? Joined::Yes : Joined::Refused;
}

bool WindowsHalf::serve(HalfSocket& socket, channel::FrameReader& reader, const std::function<bool()>& stopping) {
  channel::WindowSet reported = look();
  if (!socket.sendAll(channel::EncodeSetup(simlink::IPC_OK)) || !socket.sendAll(channel::EncodeWindows(reported))) {
    return true;
  }
  auto nextLook = Clock::now() + lookInterval_;
  while (!stopping()) {
    channel::Frame request;
    while (reader.next(request)) {
      const std::vector<std::uint8_t> reply = answer(request);
      if (reply.empty() || !socket.sendAll(reply)) return true;
    }
    if (reader.broken()) return true;
    if (lookDue_ || Clock::now() >= nextLook) {
      const channel::WindowSet found = look();
      if (found != reported && !socket.sendAll(channel::EncodeWindows(found))) return true;
      reported = found;
      nextLook = Clock::now() + lookInterval_;
    }
    if (socket.receive(reader, msUntil(nextLook)) < 0) return true;
  }
  return false;
}

void WindowsHalf::reportCannotLink(HalfSocket& socket, const channel::ChannelFile& file, std::int32_t result) {
  channel::FrameReader reader;
  if (join(socket, file, reader) == Joined::Yes) socket.sendAll(channel::EncodeSetup(result));
}

channel::WindowSet WindowsHalf::look() {
  lookDue_ = false;
  channel::WindowSet windows{};
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = system_.findWindow(channel::kWindowClasses[i]);
  return windows;
}

std::vector<std::uint8_t> WindowsHalf::answer(const channel::Frame& request) {
  const auto decoded = channel::DecodeWindowRequest(request);
  const std::span<std::uint8_t> mapping = client_.block();
  if (!decoded || decoded->block.size() > mapping.size()) return {};
  const bool exchange = request.kind == channel::Kind::Exchange;
  if (exchange && !decoded->block.empty()) std::memcpy(mapping.data(), decoded->block.data(), decoded->block.size());
  const platform::SendOutcome outcome = exchange ? client_.send(decoded->window) : client_.settle(decoded->window);
  if (!outcome.delivered && outcome.errorCode != 0) lookDue_ = true;
  const channel::SendResult result{outcome.delivered, outcome.reply, outcome.errorCode};
  if (!exchange || !outcome.delivered) return channel::EncodeResult(result, {});
  return channel::EncodeResult(result, mapping.first(decoded->block.size()));
}

}  // namespace veltrim::relay
