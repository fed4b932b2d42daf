#include "system/CurlHttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace veltrim::system {
namespace {

using Clock = std::chrono::steady_clock;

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
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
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

// The part of url that curl returns for what, empty when it has none.
std::string urlPart(CURLU* url, CURLUPart what, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, what, &raw, flags) != CURLUE_OK) return {};
  const std::unique_ptr<char, TextDeleter> text(raw);
  return text.get();
}

// The address of a host named in url, looked up by resolver within
// timeoutMs, as the "host:port:address" entry curl takes instead of a lookup of
// its own (which would run on a thread of libcurl's). No entry for a numeric
// host; nullopt, with the reason in failure, when the name cannot be resolved.
std::optional<std::string> resolvedEntry(platform::NameResolver& resolver, const std::string& address,
                                         std::uint32_t timeoutMs, std::string& failure) {
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::string();
  const std::string host = urlPart(url.get(), CURLUPART_HOST);
  const std::string port = urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  in_addr numeric{};
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &numeric) == 1) return std::string();
  const platform::NameLookup found = resolver.resolveIpv4(host, timeoutMs);
  if (!found.address) {
    failure = found.failure;
    return std::nullopt;
  }
  in_addr resolved{};
  resolved.s_addr = *found.address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &resolved, text, sizeof text);
  return host + ":" + port + ":" + text;
}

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

CurlHttpClient::CurlHttpClient(platform::NameResolver& resolver) : resolver_(resolver) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}
CurlHttpClient::~CurlHttpClient() { curl_global_cleanup(); }

platform::HttpReply CurlHttpClient::get(const platform::HttpGetRequest& request) {
  platform::HttpReply reply;
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    reply.failure = "the HTTP library could not start a request";
    return reply;
  }
  const platform::HttpTimeouts& limits = request.timeouts;
  const std::optional<std::string> resolved = resolvedEntry(resolver_, request.url, limits.resolveMs, reply.failure);
  if (!resolved) return reply;
  std::unique_ptr<curl_slist, ListDeleter> resolve;
  if (!resolved->empty()) resolve.reset(curl_slist_append(nullptr, resolved->c_str()));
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
  curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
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
    reply.failure = "the HTTP library could not start a request";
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
