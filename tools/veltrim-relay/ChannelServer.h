#pragma once
// The native half's end of the channel to veltrim-relay-win.exe (RelayChannel.h):
// a TCP listener on 127.0.0.1 (a port the system picks), the channel file with
// the port and two fresh keys, the exchange area (ExchangeArea.h), and at most one
// joined Windows half, through which the module is reached (ModuleSide): through
// the area when the half maps it, else on the socket.
//
// A caller has a short time to present the Windows half's key; one that does not,
// or presents another, is closed without a word, and one that presents it while a
// Windows half is joined hears Busy. None of them changes anything.
//
// The loop's rounds (IpcServer::runOnce) only gather bytes; service() acts on
// them between rounds, so that the relay offers and withdraws windows outside the
// server's handlers.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ExchangeArea.h"
#include "ModuleSide.h"
#include "RelayChannel.h"
#include "platform/module/IpcServer.h"

namespace veltrim::relay {

class ModuleRelay;

class ChannelServer final : public ModuleSide {
 public:
  // How long a caller has to present its key.
  static constexpr auto kHelloBound = std::chrono::milliseconds(2000);
  // How long an answer of the Windows half may take beyond the module's own 2 s.
  static constexpr auto kAnswerMargin = std::chrono::milliseconds(3000);

  explicit ChannelServer(platform::IpcServer& server) : server_(server) {}
  ~ChannelServer() override { close(); }
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;

  // Listens and writes the channel file into folder; false with error.
  bool open(const std::string& folder, std::string& error);
  // Closes every connection and the listener and removes the channel file.
  void close();

  // The longest the loop may wait before service() must run again; -1: no bound.
  int pollTimeoutMs() const;
  // Handshakes, the Windows half's join, its window reports and its end.
  void service(ModuleRelay& relay);
  bool joined() const { return state_ == HalfState::Joined; }

  platform::SendOutcome exchange(platform::WindowHandle window, std::span<std::uint8_t> block) override;
  platform::SendOutcome settle(platform::WindowHandle window) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Caller {
    int fd;
    Clock::time_point deadline;
    channel::FrameReader reader;
    bool ended = false;
  };
  enum class HalfState { None, Joining, Joined };

  void acceptCallers();
  void serviceCallers();
  void closeCaller(std::size_t index);
  void takeHalf(Caller& caller);
  void dropHalf();
  // Reads what the half's socket holds; false once it ended or broke.
  bool readHalf();
  // Sends request and waits for the Result; the block that came back goes to block.
  platform::SendOutcome ask(const std::vector<std::uint8_t>& request, std::span<std::uint8_t> block);
  // The same through the exchange area.
  platform::SendOutcome askInArea(channel::Kind kind, platform::WindowHandle window, std::span<std::uint8_t> block);
  // Waits on the socket until deadline for the half's bytes; false once it is lost.
  bool awaitHalf(Clock::time_point deadline);
  bool openArea(const std::string& folder, std::string& error);
  void closeArea();

  platform::IpcServer& server_;
  std::string path_;
  int listener_ = -1;
  channel::ChannelFile file_;
  std::vector<Caller> callers_;
  int half_ = -1;
  HalfState state_ = HalfState::None;
  bool halfLost_ = false;
  bool setupSeen_ = false;
  channel::FrameReader halfReader_;
  std::deque<channel::Frame> halfFrames_;  // what came besides the answers
  std::string areaPath_;
  std::uint8_t* areaMemory_ = nullptr;
  ExchangeArea area_;
  bool inArea_ = false;  // the joined half maps the area
  std::uint32_t requests_ = 0;
};

// Sends all of bytes on a socket, waiting for room until deadline; false on an
// error, the peer's end or the deadline.
bool SendAll(int fd, const std::vector<std::uint8_t>& bytes, std::chrono::steady_clock::time_point deadline);

}  // namespace veltrim::relay
