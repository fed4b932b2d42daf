#pragma once
// One synchronous HTTP GET with time-outs per phase, for the tracking report.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace veltrim::platform {

struct HttpTimeouts {
  std::uint32_t resolveMs = 0;
  std::uint32_t connectMs = 0;
  std::uint32_t sendMs = 0;
  std::uint32_t receiveMs = 0;
};

struct HttpGetRequest {
  std::string url;  // plain http only
  // Where url's host is: its IPv4 address (network byte order), looked up by the
  // caller. The GET connects there and looks nothing up; the Host header still
  // names the host as url gives it.
  std::uint32_t address = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  HttpTimeouts timeouts;
};

struct HttpReply {
  bool answered = false;  // false: no reply came (refused, unresolved, timed out, cut off)
  long status = 0;        // the HTTP status when answered
  std::string body;       // the reply body, whatever the status
  std::string failure;    // why there is no reply
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Returns when the reply is in or a time-out has run out.
  virtual HttpReply get(const HttpGetRequest& request) = 0;
};

}  // namespace veltrim::platform
