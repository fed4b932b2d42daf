#pragma once
// An HTTP server of the test's own on 127.0.0.1, run on a thread of the test: it
// reads each connection's request head and answers the connections in the order
// they come with the scripted replies, closing each after its reply or, for a
// stalled one, holding it open with nothing more sent until the server ends.
// Connections beyond the script are closed unanswered. The request heads of the
// answered ones are kept.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrim::test {

class ScriptedHttpServer {
 public:
  struct Reply {
    std::string bytes;  // status line, headers and as much of the body as is sent
    bool stallAfter = false;
  };
  explicit ScriptedHttpServer(std::vector<Reply> replies);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  std::size_t connections() const { return connections_; }
  // The request line and headers of each answered connection, in order.
  std::vector<std::string> heads() const;

 private:
  void serve();
  void answer(int connection, std::vector<int>& held);

  std::vector<Reply> replies_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<std::size_t> connections_{0};
  mutable std::mutex headsLock_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

}  // namespace veltrim::test
