#pragma once
#include <cstddef>

#include "platform/HttpClient.h"

namespace veltrim::platform {

// The GET through libcurl's easy interface, on the calling thread. Each phase has
// its bound:
//   resolve  -> a host given by name is looked up before the transfer by the
//               platform's name resolver, within the resolve time-out, and libcurl
//               is handed the address, so it starts no resolver thread of its own;
//               a dotted address needs no lookup
//   connect  -> libcurl's connect time-out
//   receive  -> a stall limit: less than 1 byte/s for that long
//   connect + send + receive -> libcurl's time-out of the whole transfer
// Replies are taken up to kMaxReplyBytes; a longer one counts as no reply.
class CurlHttpClient final : public HttpClient {
 public:
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  HttpReply get(const HttpGetRequest& request) override;
};

}  // namespace veltrim::platform
