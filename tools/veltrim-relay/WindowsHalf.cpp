/*
 * Runs the Windows half's side of the channel. join trades keys; serve then loops answering
 * requests, either from frames on the socket through answer or from the shared exchange area
 * through answerInArea, and reports the windows look finds whenever they change. Both paths copy
 * an Exchange block into the module client's mapping, send through sendFor, and copy the mapping
 * back only for a delivered send. A failed send with an error code sets lookDue_, so the next
 * lookWhenDue looks at once. With a mapped area the loop watches it for kWatchSpan after an answer
 * and flags its sleep there before it blocks on the socket.
 */
#include "WindowsHalf.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::relay {
namespace {
using Clock = std::chrono::steady_clock;

// Clamped at 0 so a deadline already past gives a zero wait rather than a negative one.
long msUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<long>(std::max<long long>(left, 0));
}
}  // namespace

WindowsHalf::Joined WindowsHalf::join(HalfSocket& socket, const channel::ChannelFile& file,
                                      channel::FrameReader& reader) {
  // The Hello goes first; the whole wait for an answer is bounded by kWelcomeBound, each receive
  // given only the time left.
  if (!socket.sendAll(channel::EncodeHello(file.windowsKey))) return Joined::Refused;
  const auto until = Clock::now() + kWelcomeBound;
  channel::Frame frame;
  while (!reader.next(frame)) {
    // A receive that got nothing in the time left, or hit an error, refuses the join.
    if (Clock::now() >= until || socket.receive(reader, msUntil(until)) <= 0) return Joined::Refused;
  }
  // Busy counts only with an empty payload; a Busy that carries bytes is Refused.
  if (frame.kind == channel::Kind::Busy && frame.payload.empty()) return Joined::Busy;
  if (frame.kind != channel::Kind::Welcome || frame.payload.size() != channel::kKeyBytes) return Joined::Refused;
  channel::Key key;
  std::copy(frame.payload.begin(), frame.payload.end(), key.begin());
  return channel::SameKey(key, file.relayKey) ? Joined::Yes : Joined::Refused;
}

bool WindowsHalf::serve(HalfSocket& socket, channel::FrameReader& reader, const std::function<bool()>& stopping,
                        ExchangeArea area) {
  const std::uint64_t token = area.token();
  // A token of 0 means no mapped area: no Mapped frame is sent and every area step below is
  // skipped.
  if (token != 0 && !socket.sendAll(channel::EncodeMapped(token))) return true;
  channel::WindowSet reported = look();
  if (!socket.sendAll(channel::EncodeSetup(simlink::IPC_OK)) || !socket.sendAll(channel::EncodeWindows(reported))) {
    return true;
  }
  auto nextLook = Clock::now() + lookInterval_;
  // A RequestCount different from answered means a request waits; the test is inequality, so
  // counter wrap-around does not matter.
  std::uint32_t answered = 0;
  auto lastAnswer = Clock::now();
  while (!stopping()) {
    if (!answerFrames(socket, reader)) return true;
    if (token != 0 && area.load(ExchangeArea::RequestCount) != answered) {
      answerInArea(area, socket);
      answered = area.load(ExchangeArea::AnswerCount);
      lastAnswer = Clock::now();
      // Skips the look and the sleep so back-to-back area requests are answered without delay.
      continue;
    }
    if (!lookWhenDue(socket, reported, nextLook)) return true;
    if (token != 0 && Clock::now() - lastAnswer < kWatchSpan) {
      std::this_thread::yield();  // a busy program asks again soon
      continue;
    }
    if (token != 0) {
      // The flag is set before RequestCount is read again, so a request posted in between is
      // answered now instead of sleeping until the next look.
      area.store(ExchangeArea::WindowsAsleep, 1);
      if (area.load(ExchangeArea::RequestCount) != answered) {
        area.store(ExchangeArea::WindowsAsleep, 0);
        continue;
      }
    }
    const int received = socket.receive(reader, msUntil(nextLook));
    if (token != 0) area.store(ExchangeArea::WindowsAsleep, 0);
    // 0, nothing within the time, only loops again; -1 ends the service.
    if (received < 0) return true;
  }
  return false;
}

bool WindowsHalf::answerFrames(HalfSocket& socket, channel::FrameReader& reader) {
  channel::Frame request;
  while (reader.next(request)) {
    // A bare Ring only wakes the loop; a Ring with a payload goes to answer, which refuses it and
    // so ends the connection.
    if (request.kind == channel::Kind::Ring && request.payload.empty()) continue;
    const std::vector<std::uint8_t> reply = answer(request);
    if (reply.empty() || !socket.sendAll(reply)) return false;
  }
  return !reader.broken();
}

bool WindowsHalf::lookWhenDue(HalfSocket& socket, channel::WindowSet& reported, Clock::time_point& next) {
  // lookDue_ forces a look even before the interval has passed.
  if (!lookDue_ && Clock::now() < next) return true;
  const channel::WindowSet found = look();
  // Only a changed set is sent, and reported moves on only once that send has succeeded.
  if (found != reported && !socket.sendAll(channel::EncodeWindows(found))) return false;
  reported = found;
  next = Clock::now() + lookInterval_;
  return true;
}

void WindowsHalf::answerInArea(ExchangeArea& area, HalfSocket& socket) {
  // The number is read first and stored as AnswerCount only after putAnswer, so the count never
  // runs ahead of the answer.
  const std::uint32_t number = area.load(ExchangeArea::RequestCount);
  const channel::Kind kind = area.requestKind();
  const std::span<std::uint8_t> block = area.requestBlock();
  const std::span<std::uint8_t> mapping = client_.block();
  platform::SendOutcome outcome{false, 0, static_cast<std::uint32_t>(87)};  // ERROR_INVALID_PARAMETER
  // An unknown kind or a block larger than the mapping gets the error answer without any send.
  if ((kind == channel::Kind::Exchange || kind == channel::Kind::Settle) && block.size() <= mapping.size()) {
    if (kind == channel::Kind::Exchange && !block.empty()) std::memcpy(mapping.data(), block.data(), block.size());
    outcome = sendFor(kind, area.requestWindow());
    if (kind == channel::Kind::Exchange && outcome.delivered && !block.empty()) {
      std::memcpy(block.data(), mapping.data(), block.size());
    }
  }
  area.putAnswer({outcome.delivered, outcome.reply, outcome.errorCode});
  area.store(ExchangeArea::AnswerCount, number);
  // A Ring is sent only when the native half has flagged itself asleep.
  if (area.load(ExchangeArea::NativeAsleep) != 0) socket.sendAll(channel::EncodeFrame(channel::Kind::Ring, {}));
}

platform::SendOutcome WindowsHalf::sendFor(channel::Kind kind, std::uint64_t window) {
  const platform::SendOutcome outcome = kind == channel::Kind::Exchange ? client_.send(window) : client_.settle(window);
  // A timeout, not delivered with code 0, leaves the schedule of looks as it was.
  if (!outcome.delivered && outcome.errorCode != 0) lookDue_ = true;
  return outcome;
}

void WindowsHalf::reportCannotLink(HalfSocket& socket, const channel::ChannelFile& file, std::int32_t result) {
  channel::FrameReader reader;
  // A fresh reader is used; Setup is sent only after a successful join, and Busy or Refused sends
  // nothing.
  if (join(socket, file, reader) == Joined::Yes) socket.sendAll(channel::EncodeSetup(result));
}

channel::WindowSet WindowsHalf::look() {
  // Cleared here so that one look answers every failure flagged before it.
  lookDue_ = false;
  channel::WindowSet windows{};
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = system_.findWindow(channel::kWindowClasses[i]);
  return windows;
}

std::vector<std::uint8_t> WindowsHalf::answer(const channel::Frame& request) {
  const auto decoded = channel::DecodeWindowRequest(request);
  const std::span<std::uint8_t> mapping = client_.block();
  // The empty vector makes answerFrames end the connection.
  if (!decoded || decoded->block.size() > mapping.size()) return {};
  const bool exchange = request.kind == channel::Kind::Exchange;
  if (exchange && !decoded->block.empty()) std::memcpy(mapping.data(), decoded->block.data(), decoded->block.size());
  const platform::SendOutcome outcome = sendFor(request.kind, decoded->window);
  const channel::SendResult result{outcome.delivered, outcome.reply, outcome.errorCode};
  if (!exchange || !outcome.delivered) return channel::EncodeResult(result, {});
  // A delivered Exchange returns exactly as many bytes as came in, taken from the mapping as the
  // module left them.
  return channel::EncodeResult(result, mapping.first(decoded->block.size()));
}

}  // namespace veltrim::relay
