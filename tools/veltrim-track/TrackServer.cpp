#include "TrackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace veltrim::track {
namespace {

constexpr const char* kReportPath = "/public/flightdata";
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr int kPayloadTooLarge = 413;

bool hasHeader(MHD_Connection* connection, const char* name) {
  return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name) != nullptr;
}

// The reports are GETs without a body; whatever else comes is answered from its
// head, and its body, if any, is never read.
bool withBody(MHD_Connection* connection) {
  const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return hasHeader(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING) ||
         (length != nullptr && std::strcmp(length, "0") != 0);
}

int refusal(MHD_Connection* connection, const char* path, const char* method) {
  const bool plainRead =
      std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 || std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  if (!plainRead) return kMethodNotAllowed;
  if (withBody(connection)) return kPayloadTooLarge;
  if (std::strcmp(path, kReportPath) != 0) return kNotFound;
  return 0;
}

sockaddr_in socketAddress(const ServerSetup& setup) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(setup.port));
  inet_pton(AF_INET, setup.address.c_str(), &address.sin_addr);
  return address;
}

}  // namespace

TrackServer::TrackServer(const ServerSetup& setup, CommandSource& commands, QueryLog& log)
    : status_(setup.status), commands_(commands), log_(log) {
  const sockaddr_in address = socketAddress(setup);
  // No thread of its own: Serve() runs it on epoll, which, unlike select, has no
  // bound on the descriptors it watches.
  daemon_ = MHD_start_daemon(
      MHD_USE_EPOLL, static_cast<std::uint16_t>(setup.port), nullptr, nullptr, &TrackServer::answer, this,
      MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&address), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      kMaxHeadBytes, MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kIdleTime.count()),
      MHD_OPTION_CONNECTION_LIMIT, setup.connectionLimit, MHD_OPTION_NOTIFY_CONNECTION, &TrackServer::connectionChanged,
      this, MHD_OPTION_URI_LOG_CALLBACK, &TrackServer::requestStarted, this, MHD_OPTION_END);
  if (daemon_ == nullptr) return;
  const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = bound != nullptr ? bound->port : 0;
}

TrackServer::~TrackServer() {
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
}

bool TrackServer::Serve(std::chrono::milliseconds wait) {
  if (daemon_ == nullptr || MHD_run_wait(daemon_, static_cast<std::int32_t>(wait.count())) != MHD_YES) return false;
  cutLateHeads();
  return true;
}

void TrackServer::connectionChanged(void* server, MHD_Connection* connection, void**,
                                    MHD_ConnectionNotificationCode change) {
  auto& self = *static_cast<TrackServer*>(server);
  if (change == MHD_CONNECTION_NOTIFY_CLOSED) {
    self.open_.erase(connection);
    return;
  }
  OpenConnection& open = self.open_[connection];
  open.fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
  open.headDue = std::chrono::steady_clock::now() + kHeadTime;
}

// The target before the library takes it apart, for the log.
void* TrackServer::requestStarted(void* server, const char* target, MHD_Connection* connection) {
  auto& self = *static_cast<TrackServer*>(server);
  const auto open = self.open_.find(connection);
  if (open != self.open_.end()) open->second.target = target;
  return nullptr;
}

MHD_Result TrackServer::answer(void* server, MHD_Connection* connection, const char* path, const char* method,
                               const char*, const char*, std::size_t* uploadSize, void**) {
  auto& self = *static_cast<TrackServer*>(server);
  const auto open = self.open_.find(connection);
  if (open == self.open_.end()) return MHD_NO;
  if (open->second.answered) {
    *uploadSize = 0;  // a body after the answer: dropped as it comes
    return MHD_YES;
  }
  self.answerHead(connection, open->second, path, method);
  return MHD_YES;
}

void TrackServer::answerHead(MHD_Connection* connection, OpenConnection& open, const char* path, const char* method) {
  open.answered = true;
  const int refused = refusal(connection, path, method);
  const std::string body = refused != 0 ? std::string() : commands_.current();
  const int status = refused != 0 ? refused : status_;
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (refused == 0) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
  // One request per connection: what a client sends after its head is never read.
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  log_.write(method, open.target, status);
}

// A head still coming in after its time: the connection is shut down here and
// closed by the library when it next looks at it.
void TrackServer::cutLateHeads() {
  const auto now = std::chrono::steady_clock::now();
  for (auto& [connection, open] : open_) {
    if (open.answered || open.cut || now < open.headDue) continue;
    shutdown(open.fd, SHUT_RDWR);
    open.cut = true;
  }
}

}  // namespace veltrim::track
