/*
 * Runs a whole relay in one test process: the constructor sets the native half's request handler,
 * opens the channel, reports waiting and starts the serving loop, then, unless told not to, starts
 * a Windows half and waits for its join line. The Windows half reads the channel file for port and
 * keys, opens its module client, joins, maps the exchange area if asked, and serves until
 * halfStop_ is set. startHalf and stopHalf replace that half at will; the destructor ends it
 * before the native loop, then closes the channel, windows and report.
 */
#pragma once
// Both halves of the relay in the test process: the native half (ChannelServer,
// ModuleRelay, the IPC server) on a thread of its own, and a Windows half over
// FakeWindows on another, joined through a real loopback connection as
// veltrim-relay-win.exe joins. The test's thread acts as the program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ChannelServer.h"
#include "FakeWindows.h"
#include "ModuleRelay.h"
#include "WindowsHalf.h"
#include "platform/RuntimeFolder.h"
#include "simlink/protocol/IpcProtocol.h"
#include "support/fixtures/TempFolder.h"
#include "system/UnixIpcSystem.h"

namespace veltrim::test {

// True once condition holds, within a bound.
inline bool comesTrue(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  // The condition is checked before each 5 ms sleep, so one already true returns at once; the
  // deadline is checked only after a false result.
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::optional<relay::channel::ChannelFile> ReadChannelFile() {
  // Empty when the channel file in the runtime folder does not parse.
  return relay::channel::ParseChannelFile(
      TempFolder::read(platform::RuntimeFolder() + "/" + relay::channel::kChannelFileName));
}

// A loopback connection to port; -1 when refused.
inline int ConnectToPort(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The Windows half's socket over POSIX.
class PosixHalfSocket final : public relay::HalfSocket {
 public:
  // Takes over fd and closes it when destroyed.
  explicit PosixHalfSocket(int fd) : fd_(fd) {}
  ~PosixHalfSocket() override { close(fd_); }
  bool sendAll(const std::vector<std::uint8_t>& bytes) override {
    return relay::SendAll(fd_, bytes, std::chrono::steady_clock::now() + std::chrono::seconds(5));
  }
  int receive(relay::channel::FrameReader& reader, long timeoutMs) override {
    // Returns 0 when nothing arrives within timeoutMs, -1 on a poll or receive error, a closed
    // connection or a reader broken by what arrived, and 1 once bytes were appended.
    pollfd ready{fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(timeoutMs));
    if (polled == 0) return 0;
    std::uint8_t bytes[16384];
    const ssize_t got = polled < 0 ? -1 : recv(fd_, bytes, sizeof bytes, 0);
    if (got <= 0) return -1;
    reader.append(bytes, static_cast<std::size_t>(got));
    return reader.broken() ? -1 : 1;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

class RunningRelay {
 public:
  // joinHalf: a Windows half joins at once; shareArea: it maps the exchange area.
  explicit RunningRelay(FakeWindows& windows, bool joinHalf = true, bool shareArea = true)
      : windows_(windows),
        shareArea_(shareArea),
        report_(std::fopen(reportPath_.c_str(), "w")),
        channel_(server_),
        relay_(channel_, server_, system::UnixIpcSystem().registerWindowMessage("FSASMLIB:IPC"), report_) {
    // Members are built in declaration order, so reportPath_ exists before report_ opens it and
    // server_ before channel_ and relay_, which take it; the handler is set before the native
    // thread can serve a request.
    server_.setHandler([this](const platform::IpcServer::Request& request) { return relay_.onRequest(request); });
    std::string error;
    EXPECT_TRUE(channel_.open(platform::RuntimeFolder(), error)) << error;
    // Written before the native thread starts, so this line comes first in the report.
    relay_.reportWaiting();
    // Loops until a stop is requested or runOnce fails, servicing the channel after each wait of
    // up to channel_.pollTimeoutMs().
    native_ = std::thread([this] {
      while (!server_.stopRequested() && server_.runOnce(channel_.pollTimeoutMs())) channel_.service(relay_);
    });
    if (joinHalf) {
      startHalf();
      EXPECT_TRUE(comesTrue([this] { return joined(); })) << report();
    }
  }
  ~RunningRelay() {
    // The Windows half goes first, while the native loop still runs to see its connection close;
    // the channel and windows close only after the native thread is joined.
    stopHalf();
    server_.requestStop();
    native_.join();
    channel_.close();
    server_.closeWindows();
    std::fclose(report_);
  }

  // A Windows half joins (or, when its own link fails, says so and ends).
  void startHalf() {
    // Any half still running is ended first, so at most one half thread exists.
    stopHalf();
    const auto file = ReadChannelFile();
    // A failed ASSERT in this void function returns at once, before any thread starts.
    ASSERT_TRUE(file);
    const int fd = ConnectToPort(file->port);
    ASSERT_GE(fd, 0);
    halfStop_ = false;
    half_ = std::thread([this, fd, file] {
      PosixHalfSocket socket(fd);
      relay::ModuleClient client(windows_);
      relay::WindowsHalf half(windows_, client, std::chrono::milliseconds(10));
      const std::int32_t opened = client.open();
      // A module client that cannot open is reported over the socket, and the thread ends, closing
      // its connection.
      if (opened != simlink::IPC_OK) {
        half.reportCannotLink(socket, *file, opened);
        return;
      }
      relay::channel::FrameReader reader;
      if (half.join(socket, *file, reader) != relay::WindowsHalf::Joined::Yes) return;
      void* area = MAP_FAILED;
      // The area file is opened even when shareArea_ is false, only to be closed; a mapping made
      // from it outlives the closed descriptor.
      const int areaFd = open((platform::RuntimeFolder() + "/" + relay::ExchangeArea::kFileName).c_str(), O_RDWR);
      if (shareArea_ && areaFd >= 0) {
        area = mmap(nullptr, relay::ExchangeArea::kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, areaFd, 0);
      }
      if (areaFd >= 0) close(areaFd);
      // Without a mapping, serve gets a default-constructed ExchangeArea.
      relay::ExchangeArea shared;
      if (area != MAP_FAILED)
        shared = relay::ExchangeArea({static_cast<std::uint8_t*>(area), relay::ExchangeArea::kBytes});
      // serve runs until halfStop_ is set, read through the callback.
      half.serve(
          socket, reader, [this] { return halfStop_.load(); }, shared);
      if (area != MAP_FAILED) munmap(area, relay::ExchangeArea::kBytes);
    });
  }
  // The Windows half goes (its connection closes).
  void stopHalf() {
    halfStop_ = true;
    if (half_.joinable()) half_.join();
  }
  // Rereads the report file on each call.
  bool joined() const { return report().find("veltrim-relay-win.exe joined") != std::string::npos; }
  std::string report() const { return TempFolder::read(reportPath_); }

 private:
  FakeWindows& windows_;
  bool shareArea_;
  TempFolder folder_;
  std::string reportPath_ = folder_.file("report.txt");
  std::FILE* report_;
  platform::IpcServer server_;
  relay::ChannelServer channel_;
  relay::ModuleRelay relay_;
  std::thread native_;
  std::thread half_;
  std::atomic<bool> halfStop_ = false;
};

}  // namespace veltrim::test
