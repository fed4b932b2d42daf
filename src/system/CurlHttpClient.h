#pragma once
#include <cstddef>

#include "platform/HttpClient.h"
#include "platform/NameResolver.h"

namespace veltrim::system {

// The GET through libcurl, driven on the calling thread (one easy handle in a
// multi handle, whose sockets are polled here). Each phase has its bound:
//   resolve        -> a host given by name is looked up before the transfer by the
//                     name resolver it is given, within the resolve time-out, and
//                     libcurl is handed the address, so it starts no resolver
//                     thread of its own; a dotted address needs no lookup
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
  explicit CurlHttpClient(platform::NameResolver& resolver);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  platform::HttpReply get(const platform::HttpGetRequest& request) override;

 private:
  platform::NameResolver& resolver_;
};

}  // namespace veltrim::system
