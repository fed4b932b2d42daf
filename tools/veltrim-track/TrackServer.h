#pragma once
// The stand-in's HTTP side over libmicrohttpd, served on the caller's thread:
// one request per connection, answered from its head alone. What a client can
// make it hold is bounded, and the other clients are answered meanwhile: a head
// of kMaxHeadBytes at most (a longer one is refused), sent within kHeadTime of
// the connection's start, a connection idle for kIdleTime at most, and a limit
// on the connections open at once.
#include <microhttpd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "CommandSource.h"
#include "QueryLog.h"

namespace veltrim::track {

inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::chrono::seconds kHeadTime{5};
inline constexpr std::chrono::seconds kIdleTime{5};

struct ServerSetup {
  std::string address;  // a loopback address
  int port = 0;         // 0: any free one
  int status = 200;     // of the command list's answer
  unsigned connectionLimit = 0;
};

class TrackServer {
 public:
  TrackServer(const ServerSetup& setup, CommandSource& commands, QueryLog& log);
  ~TrackServer();
  TrackServer(const TrackServer&) = delete;
  TrackServer& operator=(const TrackServer&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
  // Serves what comes within wait at most, and closes connections whose head is
  // late. False when the server can go on no longer.
  bool Serve(std::chrono::milliseconds wait);

 private:
  struct OpenConnection {
    int fd = -1;
    std::chrono::steady_clock::time_point headDue;
    std::string target;     // the request target as received, query included
    bool answered = false;  // the head is in and its answer queued
    bool cut = false;       // shut down for a late head, closed at the next round
  };

  static void connectionChanged(void* server, MHD_Connection* connection, void** socketContext,
                                MHD_ConnectionNotificationCode change);
  static void* requestStarted(void* server, const char* target, MHD_Connection* connection);
  static MHD_Result answer(void* server, MHD_Connection* connection, const char* path, const char* method,
                           const char* version, const char* uploadData, std::size_t* uploadSize, void** request);

  void answerHead(MHD_Connection* connection, OpenConnection& open, const char* path, const char* method);
  void cutLateHeads();

  int status_;
  CommandSource& commands_;
  QueryLog& log_;
  std::unordered_map<MHD_Connection*, OpenConnection> open_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
};

}  // namespace veltrim::track
