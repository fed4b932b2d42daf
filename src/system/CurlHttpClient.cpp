#include "system/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/Ipv4Address.h"

namespace veltrim::system {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCannotStart = "the HTTP library could not start a request";

// The longest the transfer loop sleeps between looks while bytes keep coming.
constexpr int kLongestWaitMs = 1000;

// What the transfer has received, and when the receive time-out runs from: the
// moment the request goes out, then each byte of the reply as it comes.
struct Transfer {
  std::string body;
  bool tooLong = false;
  std::optional<Clock::time_point> lastByte;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto& transfer = *static_cast<Transfer*>(target);
  const std::size_t bytes = size * count;
  transfer.lastByte = Clock::now();
  if (transfer.body.size() + bytes > CurlHttpClient::kMaxReplyBytes) {
    transfer.tooLong = true;
    return 0;  // ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

std::size_t noteHeader(char* /*data*/, std::size_t size, std::size_t count, void* target) {
  static_cast<Transfer*>(target)->lastByte = Clock::now();
  return size * count;
}

int noteRequestSent(void* target, char* /*peer*/, char* /*local*/, int /*peerPort*/, int /*localPort*/) {
  static_cast<Transfer*>(target)->lastByte = Clock::now();
  return CURL_PREREQFUNC_OK;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One easy handle in a multi handle of its own, for the life of the object.
class MultiTransfer {
 public:
  explicit MultiTransfer(CURL* easy) : multi_(curl_multi_init()), easy_(easy) {
    if (multi_ != nullptr && curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
      curl_multi_cleanup(multi_);
      multi_ = nullptr;
    }
  }
  ~MultiTransfer() {
    if (multi_ == nullptr) return;
    curl_multi_remove_handle(multi_, easy_);
    curl_multi_cleanup(multi_);
  }
  MultiTransfer(const MultiTransfer&) = delete;
  MultiTransfer& operator=(const MultiTransfer&) = delete;
  CURLM* multi() const { return multi_; }

 private:
  CURLM* multi_;
  CURL* easy_;
};

// Sends every connection to address (dotted, so that libcurl looks nothing up),
// whatever host and port the URL names, on the URL's port: "::address:".
std::string connectToEntry(std::uint32_t address) { return "::" + platform::Ipv4AddressText(address) + ":"; }

// Runs the transfer on this thread until it ends (its result) or until nothing
// has come for receiveMs since the request went out or since the last byte of
// the reply (nothing). libcurl's own bounds, the connect time-out and that of the
// whole transfer, hold meanwhile.
std::optional<CURLcode> runTransfer(CURLM* multi, const Transfer& transfer, std::uint32_t receiveMs) {
  const auto receiveBound = std::chrono::milliseconds(receiveMs);
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (running == 0) break;
    int waitMs = kLongestWaitMs;
    if (transfer.lastByte) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*transfer.lastByte + receiveBound - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      waitMs = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), waitMs));
    }
    if (curl_multi_poll(multi, nullptr, 0, waitMs, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
  }
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return CURLE_FAILED_INIT;
}

}  // namespace

CurlHttpClient::CurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlHttpClient::~CurlHttpClient() { curl_global_cleanup(); }

platform::HttpReply CurlHttpClient::get(const platform::HttpGetRequest& request) {
  platform::HttpReply reply;
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  const std::unique_ptr<curl_slist, ListDeleter> connectTo(
      curl_slist_append(nullptr, connectToEntry(request.address).c_str()));
  if (!easy || !connectTo) {
    reply.failure = kCannotStart;
    return reply;
  }
  const platform::HttpTimeouts& limits = request.timeouts;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  Transfer received;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo.get());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.connectMs + limits.sendMs + limits.receiveMs));
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, noteRequestSent);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, &received);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, noteHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &received);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

  const MultiTransfer transfer(handle);
  if (transfer.multi() == nullptr) {
    reply.failure = kCannotStart;
    return reply;
  }
  const std::optional<CURLcode> outcome = runTransfer(transfer.multi(), received, limits.receiveMs);
  if (!outcome) {
    reply.failure = "nothing received for " + std::to_string(limits.receiveMs) + " ms";
    return reply;
  }
  if (*outcome != CURLE_OK) {
    reply.failure =
        received.tooLong ? "the reply is too long" : (errorText[0] != '\0' ? errorText : curl_easy_strerror(*outcome));
    return reply;
  }
  reply.answered = true;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(received.body);
  return reply;
}

}  // namespace veltrim::system
