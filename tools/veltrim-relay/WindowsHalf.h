#pragma once
// What veltrim-relay-win.exe does once it reaches the native half: it presents its
// key and checks the native half's, then looks for the module's and the
// simulator's windows (about every 500 ms, and at once after a send found its
// window gone) and answers the native half's requests with its own link to the
// module. It keeps no state of an exchange: the native half has checked the block
// before it comes, checks what comes back, and decides when a window that let a
// send time out must be settled first.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "ExchangeArea.h"
#include "ModuleClient.h"
#include "RelayChannel.h"
#include "WindowsSystem.h"

namespace veltrim::relay {

// The Windows half's connection to the native half.
class HalfSocket {
 public:
  virtual ~HalfSocket() = default;
  virtual bool sendAll(const std::vector<std::uint8_t>& bytes) = 0;
  // Waits up to timeoutMs for bytes and appends them to reader: 1 read, 0 nothing
  // within the time, -1 the peer's end or an error.
  virtual int receive(channel::FrameReader& reader, long timeoutMs) = 0;
};

class WindowsHalf {
 public:
  static constexpr auto kLookInterval = std::chrono::milliseconds(500);
  static constexpr auto kWelcomeBound = std::chrono::milliseconds(5000);

  WindowsHalf(WindowsSystem& system, ModuleClient& client, std::chrono::milliseconds lookInterval = kLookInterval)
      : system_(system), client_(client), lookInterval_(lookInterval) {}

  enum class Joined { Yes, Refused, Busy };
  // Presents the file's key for the Windows half and checks that the answer
  // carries the native half's: anything else is Refused.
  Joined join(HalfSocket& socket, const channel::ChannelFile& file, channel::FrameReader& reader);
  // Serves the joined native half: true when it went (or broke the channel), false
  // once stopping() holds. Through area when it is mapped, else on the socket.
  bool serve(HalfSocket& socket, channel::FrameReader& reader, const std::function<bool()>& stopping,
             ExchangeArea area = ExchangeArea());

  // Joins only to say that this half's own link to the module failed (result 3
  // to 6), so that the native half shows it too.
  void reportCannotLink(HalfSocket& socket, const channel::ChannelFile& file, std::int32_t result);

  // The windows of kWindowClasses there are now.
  channel::WindowSet look();
  // The Result frame for an Exchange or Settle request; empty for a request that
  // is malformed (the connection must go).
  std::vector<std::uint8_t> answer(const channel::Frame& request);

  // How long a half watches the area for the other's next word before it sleeps.
  static constexpr auto kWatchSpan = std::chrono::microseconds(400);

 private:
  WindowsSystem& system_;
  ModuleClient& client_;
  std::chrono::milliseconds lookInterval_;
  bool lookDue_ = false;  // a send failed with an error: most likely its window went

  // The requests of the socket; false when the channel broke.
  bool answerFrames(HalfSocket& socket, channel::FrameReader& reader);
  // One request of the area, answered there.
  void answerInArea(ExchangeArea& area, HalfSocket& socket);
  // The module's send for a request: Exchange with its block in the mapping, or Settle.
  platform::SendOutcome sendFor(channel::Kind kind, std::uint64_t window);
  // A look when due; false when its report could not be sent.
  bool lookWhenDue(HalfSocket& socket, channel::WindowSet& reported, std::chrono::steady_clock::time_point& next);
};

}  // namespace veltrim::relay
