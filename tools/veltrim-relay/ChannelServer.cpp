/*
 * Serves the Windows half of the relay over a loopback TCP socket and, once that half proves it
 * maps the same file, over a shared memory area. open() listens on a system-chosen port, draws two
 * keys, makes the area and only then writes the private channel file. Callbacks on server_ accept
 * callers, and service() checks their Hello, makes one caller the half and feeds its frames to the
 * ModuleRelay. exchange() and settle() then ask that half and wait for an answer or a deadline;
 * close() undoes what open() set up.
 */
#include "ChannelServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "ModuleRelay.h"
#include "WindowsHalf.h"
#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::relay {
namespace {

using channel::Kind;
constexpr std::size_t kCallersAtOnce = 4;  // handshakes in progress; more callers are closed at once

// getrandom can return fewer bytes than asked or be interrupted, so this loops until the key is
// full; an error or a zero-byte read gives false.
bool fillRandom(channel::Key& key) {
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t read = getrandom(key.data() + got, key.size() - got, 0);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

// The file's text under a fresh name of mode 0600, then renamed over the old one.
bool writePrivateFile(const std::string& path, const std::string& text) {
  // A leftover temporary name from a killed run is unlinked first, so O_EXCL can create it again.
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  unlink(temporary.c_str());
  // O_EXCL and O_NOFOLLOW refuse an existing file or symlink at the temporary name, and mode 0600
  // keeps the keys to the owner.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // A single write call: a short write counts as failure and is not resumed.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  // On failure the temporary file goes, and whatever was at path stays as it was.
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

void noDelay(int fd) {
  const int on = 1;
  // Small frames such as a Hello then go out at once instead of being held back by Nagle's
  // algorithm.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads what fd holds into reader; false once the peer ended or the socket broke.
bool readInto(int fd, channel::FrameReader& reader) {
  // Drains the socket in 16 KiB chunks until recv would block, so one callback takes everything
  // that has arrived.
  std::uint8_t bytes[16384];
  for (;;) {
    const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got > 0) {
      reader.append(bytes, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Nothing more for now: the socket stays usable unless the reader rejected the bytes it got. A
    // zero return (the peer closed) or any other error falls through to false.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return !reader.broken();
    return false;
  }
}

// Every failure with the Windows half is reported as an undelivered send with reply 0 and
// ECONNRESET as its error code.
platform::SendOutcome lost() { return {false, 0, static_cast<std::uint32_t>(ECONNRESET)}; }

}  // namespace

bool SendAll(int fd, const std::vector<std::uint8_t>& bytes, std::chrono::steady_clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT leaves the waiting
    // to poll and the deadline.
    const ssize_t put = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Truncated to whole milliseconds, so with under 1 ms left the send gives up. A poll that
    // times out loops back for one more send, which then meets this check.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd room{fd, POLLOUT, 0};
    if (poll(&room, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool ChannelServer::open(const std::string& folder, std::string& error) {
  // Starting from close() lets open() be called again: an earlier listener, half, channel file and
  // area are dropped first.
  close();
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system's choice
  socklen_t length = sizeof address;
  // With port 0 the system picks the port, and getsockname reads back the one it chose for the
  // channel file.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    close();
    return false;
  }
  file_.port = ntohs(address.sin_port);
  path_ = folder + "/" + channel::kChannelFileName;
  if (!fillRandom(file_.windowsKey) || !fillRandom(file_.relayKey)) {
    error = std::string("cannot draw the channel's keys: ") + std::strerror(errno);
    close();
    return false;
  }
  if (!openArea(folder, error)) {
    close();
    return false;
  }
  // The channel file comes last, so whoever reads it finds the listener, keys and area already in
  // place.
  if (!writePrivateFile(path_, channel::ChannelFileText(file_))) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    // Clearing path_ first keeps close() from unlinking a file this call did not write.
    path_.clear();
    close();
    return false;
  }
  server_.watch(listener_, [this] { acceptCallers(); });
  return true;
}

void ChannelServer::close() {
  dropHalf();
  while (!callers_.empty()) closeCaller(callers_.size() - 1);
  if (listener_ >= 0) {
    server_.unwatch(listener_);
    ::close(listener_);
  }
  listener_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  closeArea();
}

bool ChannelServer::openArea(const std::string& folder, std::string& error) {
  areaPath_ = folder + "/" + ExchangeArea::kFileName;
  unlink(areaPath_.c_str());  // a killed relay's
  const int fd = ::open(areaPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  void* memory = MAP_FAILED;
  // The file is sized before it is mapped. The descriptor can be closed right after, because the
  // shared mapping keeps the memory.
  if (fd >= 0 && ftruncate(fd, ExchangeArea::kBytes) == 0) {
    memory = mmap(nullptr, ExchangeArea::kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (fd >= 0) ::close(fd);
  if (memory == MAP_FAILED) {
    error = "cannot make " + areaPath_ + ": " + std::strerror(errno);
    closeArea();
    return false;
  }
  areaMemory_ = static_cast<std::uint8_t*>(memory);
  area_ = ExchangeArea({areaMemory_, ExchangeArea::kBytes});
  return true;
}

void ChannelServer::closeArea() {
  if (areaMemory_ != nullptr) munmap(areaMemory_, ExchangeArea::kBytes);
  areaMemory_ = nullptr;
  area_ = ExchangeArea();
  if (!areaPath_.empty()) unlink(areaPath_.c_str());
  areaPath_.clear();
}

void ChannelServer::acceptCallers() {
  for (;;) {
    // The listener is non-blocking, so this takes every pending connection and stops when accept4
    // finds none left.
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (callers_.size() >= kCallersAtOnce) {
      ::close(fd);
      continue;
    }
    noDelay(fd);
    // Each caller gets kHelloBound from its connection to send its Hello, or serviceCallers()
    // closes it.
    callers_.push_back({fd, Clock::now() + kHelloBound, {}, false});
    server_.watch(fd, [this, fd] {
      // The caller is looked up by fd each time, because erasing callers moves them within the
      // vector. The callback only marks the end; serviceCallers() does the closing.
      for (Caller& caller : callers_) {
        if (caller.fd == fd && !readInto(fd, caller.reader)) caller.ended = true;
      }
    });
  }
}

void ChannelServer::closeCaller(std::size_t index) {
  server_.unwatch(callers_[index].fd);
  ::close(callers_[index].fd);
  callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(index));
}

int ChannelServer::pollTimeoutMs() const {
  // -1 lets poll wait without limit while no handshake has a deadline.
  if (callers_.empty()) return -1;
  Clock::time_point first = callers_.front().deadline;
  for (const Caller& caller : callers_) first = std::min(first, caller.deadline);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
  // One millisecond is added because the cast truncates: with 250.4 ms left, poll waits 251 ms and
  // wakes just after the deadline, not before it.
  return static_cast<int>(std::clamp<long long>(left + 1, 0, kHelloBound.count()));
}

void ChannelServer::serviceCallers() {
  // i moves on only when the caller stays; closing or handing over a caller shifts the next one
  // into slot i.
  for (std::size_t i = 0; i < callers_.size();) {
    Caller& caller = callers_[i];
    channel::Frame hello;
    // Only a caller's first frame is read as its Hello; what follows stays in its reader.
    if (caller.reader.next(hello)) {
      const auto key = channel::DecodeHello(hello);
      if (!key || !channel::SameKey(*key, file_.windowsKey)) {
        closeCaller(i);  // not one of ours: it learns nothing
      } else if (state_ != HalfState::None) {
        SendAll(caller.fd, channel::EncodeFrame(Kind::Busy, {}), Clock::now() + kHelloBound);
        closeCaller(i);
      } else {
        takeHalf(caller);
        // Erased without closing, since the fd now belongs to half_.
        callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      continue;
    }
    if (caller.ended || Clock::now() >= caller.deadline) {
      closeCaller(i);
      continue;
    }
    ++i;
  }
}

void ChannelServer::takeHalf(Caller& caller) {
  // The caller's callback would look for it in callers_, so it is replaced by one that reads into
  // halfReader_.
  server_.unwatch(caller.fd);
  half_ = caller.fd;
  halfReader_ = std::move(caller.reader);  // what it sent behind its Hello
  halfFrames_.clear();
  halfLost_ = false;
  setupSeen_ = false;
  state_ = HalfState::Joining;
  inArea_ = false;
  requests_ = 0;
  std::uint64_t token = 0;
  channel::Key random{};
  // If no random bytes can be drawn, token stays 0 and the area's token becomes 1; otherwise the
  // low bit is forced to 1 as well.
  if (fillRandom(random)) std::memcpy(&token, random.data(), sizeof token);
  area_.reset(token | 1);  // never 0, which means no area
  // A failed Welcome only marks the half lost; the next service() drops it.
  if (!SendAll(half_, channel::EncodeFrame(Kind::Welcome, file_.relayKey), Clock::now() + kHelloBound)) {
    halfLost_ = true;
  }
  server_.watch(half_, [this] {
    if (!readHalf()) halfLost_ = true;
  });
}

void ChannelServer::dropHalf() {
  if (half_ >= 0) {
    server_.unwatch(half_);
    ::close(half_);
  }
  half_ = -1;
  state_ = HalfState::None;
  halfFrames_.clear();
  halfReader_ = {};
}

bool ChannelServer::readHalf() {
  const bool open = readInto(half_, halfReader_);
  // What came before its end still counts (a Setup that tells why it ends).
  for (channel::Frame frame; halfReader_.next(frame);) halfFrames_.push_back(std::move(frame));
  return open && !halfReader_.broken();
}

void ChannelServer::service(ModuleRelay& relay) {
  // Callers are served first, so a caller whose Hello has just come can become the half in this
  // same call.
  serviceCallers();
  if (half_ < 0) return;
  // Frames still in the reader, such as those sent behind the Hello, join the queue that
  // readHalf() and the ask paths fill.
  for (channel::Frame frame; halfReader_.next(frame);) halfFrames_.push_back(std::move(frame));
  while (!halfFrames_.empty()) {
    const channel::Frame frame = std::move(halfFrames_.front());
    halfFrames_.pop_front();
    if (frame.kind == Kind::Ring && frame.payload.empty()) continue;  // late: its answer was taken
    // A Mapped frame counts only while joining and before Setup. Its token must equal the area's,
    // and a match moves later requests into the shared area.
    if (const auto token = channel::DecodeMapped(frame); token && state_ == HalfState::Joining && !setupSeen_) {
      inArea_ = *token == area_.token();
      if (!inArea_) halfLost_ = true;  // it maps some other memory: not ours
      if (!inArea_) break;
      continue;
    }
    // The first Setup while joining carries the half's link result; anything but IPC_OK ends this
    // half and passes that result to the relay.
    if (const auto setup = channel::DecodeSetup(frame); setup && state_ == HalfState::Joining && !setupSeen_) {
      setupSeen_ = true;
      if (*setup != simlink::IPC_OK) {
        dropHalf();
        relay.halfCannotLink(*setup);
        return;  // it ends; the next one may join
      }
    } else if (const auto windows = channel::DecodeWindows(frame); windows && setupSeen_) {
      if (state_ == HalfState::Joining) {
        state_ = HalfState::Joined;
        relay.halfJoined(*windows);
      } else {
        relay.windowsFound(*windows);
      }
    } else {
      halfLost_ = true;  // a frame out of place: this is no Windows half of ours any more
      break;
    }
  }
  // A half that never joined is dropped without telling the relay.
  if (halfLost_) {
    const bool wasJoined = state_ == HalfState::Joined;
    dropHalf();
    if (wasJoined) relay.halfGone();
  }
}

platform::SendOutcome ChannelServer::ask(const std::vector<std::uint8_t>& request, std::span<std::uint8_t> block) {
  if (state_ != HalfState::Joined || halfLost_) return lost();
  // Allows 2000 ms plus kAnswerMargin, so a slow but working half is not taken for a lost one.
  const auto deadline = Clock::now() + std::chrono::milliseconds(2000) + kAnswerMargin;
  if (!SendAll(half_, request, deadline)) {
    halfLost_ = true;
    return lost();
  }
  for (;;) {
    channel::Frame frame;
    while (halfReader_.next(frame)) {
      if (frame.kind != Kind::Result) {
        halfFrames_.push_back(std::move(frame));  // a look's report, for service()
        continue;
      }
      std::span<const std::uint8_t> returned;
      const auto result = channel::DecodeResult(frame, returned);
      // A delivered result must bring back exactly block.size() bytes, and an undelivered one
      // none. An 8-byte block answered with 6 bytes marks the half lost.
      if (!result || returned.size() != (result->delivered ? block.size() : 0)) {
        halfLost_ = true;
        return lost();
      }
      // An undelivered result leaves block as the caller passed it.
      if (!returned.empty()) std::memcpy(block.data(), returned.data(), returned.size());
      return {result->delivered, result->reply, result->errorCode};
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{half_, POLLIN, 0};
    // With no time left, polled is 0 and the half counts as lost.
    const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || !readInto(half_, halfReader_)) {
      halfLost_ = true;  // gone, or no answer long after the module's own bound
      return lost();
    }
  }
}

platform::SendOutcome ChannelServer::exchange(platform::WindowHandle window, std::span<std::uint8_t> block) {
  // inArea_ is set only once the half's Mapped token matched; from then on the request travels
  // through the shared area instead of the socket.
  if (inArea_) return askInArea(Kind::Exchange, window, block);
  return ask(channel::EncodeExchange(window, block), block);
}

platform::SendOutcome ChannelServer::settle(platform::WindowHandle window) {
  if (inArea_) return askInArea(Kind::Settle, window, {});
  return ask(channel::EncodeSettle(window), {});
}

// True after one read that got data, leaving the caller to check again; false on timeout, the
// peer's end or a broken reader.
bool ChannelServer::awaitHalf(Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{half_, POLLIN, 0};
    const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || !readInto(half_, halfReader_)) return false;
    return true;
  }
}

platform::SendOutcome ChannelServer::askInArea(Kind kind, platform::WindowHandle window,
                                               std::span<std::uint8_t> block) {
  if (state_ != HalfState::Joined || halfLost_) return lost();
  const auto deadline = Clock::now() + std::chrono::milliseconds(2000) + kAnswerMargin;
  // The request is written before RequestCount is raised, so a new count stands for a request
  // already in place.
  area_.putRequest(kind, window, block);
  // Each request takes the next number, and its answer is known by AnswerCount reaching exactly
  // that number.
  const std::uint32_t number = ++requests_;
  area_.store(ExchangeArea::RequestCount, number);
  // A Ring goes out only when the Windows half has marked itself asleep.
  if (area_.load(ExchangeArea::WindowsAsleep) != 0 && !SendAll(half_, channel::EncodeFrame(Kind::Ring, {}), deadline)) {
    halfLost_ = true;
    return lost();
  }
  const auto watchUntil = Clock::now() + WindowsHalf::kWatchSpan;
  while (area_.load(ExchangeArea::AnswerCount) != number && Clock::now() < watchUntil) std::this_thread::yield();
  if (area_.load(ExchangeArea::AnswerCount) != number) {
    // NativeAsleep asks the Windows half to ring once it answers, so this side can wait on the
    // socket. It is cleared again on both ways out.
    area_.store(ExchangeArea::NativeAsleep, 1);
    while (area_.load(ExchangeArea::AnswerCount) != number) {
      if (!awaitHalf(deadline)) {
        area_.store(ExchangeArea::NativeAsleep, 0);
        halfLost_ = true;  // gone, or no answer long after the module's own bound
        return lost();
      }
      for (channel::Frame frame; halfReader_.next(frame);) {
        // Rings only wake this wait and are dropped; other frames are kept.
        if (frame.kind != Kind::Ring) halfFrames_.push_back(std::move(frame));  // a look's report, for service()
      }
    }
    area_.store(ExchangeArea::NativeAsleep, 0);
  }
  const channel::SendResult result = area_.answer();
  // Only a delivered Exchange with a block copies the area's block back; Settle passes none.
  if (kind == Kind::Exchange && result.delivered && !block.empty()) {
    std::memcpy(block.data(), area_.block().data(), block.size());
  }
  return {result.delivered, result.reply, result.errorCode};
}

}  // namespace veltrim::relay
