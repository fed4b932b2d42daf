#pragma once
#include <cstddef>

#include "platform/HttpClient.h"

namespace veltrim::platform {

// The GET through libcurl's easy interface, on the calling thread. libcurl has no
// time-out of its own for name resolution, sending or receiving, so the phases are
// mapped onto what it has:
//   resolve + connect               -> the connect time-out (it covers the lookup)
//   receive                         -> a stall limit: less than 1 byte/s for that long
//   resolve + connect + send + receive -> the time-out of the whole transfer
// A host given by name is looked up on the calling thread before the transfer, so
// libcurl starts no resolver thread of its own. Replies are taken up to
// kMaxReplyBytes; a longer one counts as no reply.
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
