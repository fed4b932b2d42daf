#pragma once
// Runs the tracking service stand-in (veltrim-track) for one test, on a free
// loopback port:
//
//   test::TrackStandIn track(R"([{"code":"1200","value":52.3}])");
//   ... GET http://127.0.0.1:<track.port()>/public/flightdata?... ...
//   ASSERT_TRUE(track.waitForQueries(1, bound));  // logged just after the answer
//
// The constructor returns once it listens (or throws); the destructor stops it.
// stop() and start() again keep the port, for tests of a service that goes away
// and comes back.
#include <chrono>
#include <string>
#include <vector>

#include "support/fixtures/TempFolder.h"
#include "support/processes/StandInProcess.h"

namespace veltrim::test {

// One line of the stand-in's log.
struct TrackQuery {
  std::chrono::milliseconds time{};  // since midnight, local time
  std::string method;
  std::string target;  // path and query as received
  int status = 0;
};

class TrackStandIn {
 public:
  // reply: the command list it answers with (written to a file it rereads).
  explicit TrackStandIn(const std::string& reply = "[]", int status = 200);
  ~TrackStandIn();
  TrackStandIn(const TrackStandIn&) = delete;
  TrackStandIn& operator=(const TrackStandIn&) = delete;

  int port() const { return port_; }
  std::string hostSetting() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url() const;  // of the report path

  void setReply(const std::string& reply);  // served from the next request on
  std::vector<TrackQuery> queries() const;
  // Waits (at most bound) until the log holds at least count queries.
  bool waitForQueries(std::size_t count, std::chrono::milliseconds bound) const;

  void start();  // again, on the same port
  void stop() { process_.stop(); }
  bool running() { return process_.running(); }
  pid_t pid() const { return process_.pid(); }

 private:
  TempFolder folder_;
  std::string commandsPath_;
  std::string logPath_;
  std::string readyPath_;
  std::string outputPath_;
  int status_;
  int port_ = 0;
  StandInProcess process_;
};

}  // namespace veltrim::test
