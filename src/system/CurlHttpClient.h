#pragma once
#include <cstddef>

#include "platform/HttpClient.h"

namespace veltrim::system {

// The GET through libcurl, driven on the calling thread (one easy handle in a
// multi handle, whose sockets are polled here). Each phase has its bound:
//   resolve        -> none here: the request comes with the address of its host,
//                     looked up by the caller within the resolve time-out, and
//                     libcurl connects to it (the Host header still names the
//                     host of the URL), so it starts no resolver thread of its own
//   connect        -> libcurl's connect time-out
//   send + receive -> once the request goes out, the transfer is given up when
//                     nothing has come for the receive time-out, counted again
//                     from every byte of the reply (a GET's few hundred bytes go
//                     out without waiting on the peer, so send adds nothing here)
//   connect + send + receive -> libcurl's time-out of the whole transfer
// Replies are taken up to kMaxReplyBytes; a longer one counts as no reply.
class CurlHttpClient final : public platform::HttpClient {
 public:
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  platform::HttpReply get(const platform::HttpGetRequest& request) override;
};

}  // namespace veltrim::system
