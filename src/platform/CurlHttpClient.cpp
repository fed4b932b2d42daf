/*
 * Performs one HTTP GET through libcurl on the calling thread and fills an HttpReply. A host given
 * by name is first looked up by the platform's resolver, and the result reaches curl as a
 * "host:port:address" entry. The body is gathered by appendBody into a ReplyBuffer capped at
 * kMaxReplyBytes. Every failure ends as text in reply.failure with answered left false.
 */
#include "platform/CurlHttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>
#include <optional>

#include "platform/Services.h"

namespace veltrim::platform {
namespace {

struct ReplyBuffer {
  std::string body;
  bool tooLong = false;
};

// size*count is the chunk length. The check runs before appending, so the body never exceeds the
// cap, and tooLong lets get tell this stop apart from curl's own errors.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto& reply = *static_cast<ReplyBuffer*>(target);
  const std::size_t bytes = size * count;
  if (reply.body.size() + bytes > CurlHttpClient::kMaxReplyBytes) {
    reply.tooLong = true;
    return 0;  // ends the transfer
  }
  reply.body.append(data, bytes);
  return bytes;
}

// Rounds up, so a limit under a second is not cut to zero: 1500 ms gives (1500+999)/1000 = 2 s.
long seconds(std::uint32_t milliseconds) { return static_cast<long>((milliseconds + 999) / 1000); }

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

// The part of url that curl returns for what, empty when it has none.
std::string urlPart(CURLU* url, CURLUPart what, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, what, &raw, flags) != CURLUE_OK) return {};
  const std::unique_ptr<char, TextDeleter> text(raw);
  return text.get();
}

// The address of a host named in url, looked up by the platform's resolver within
// timeoutMs, as the "host:port:address" entry curl takes instead of a lookup of
// its own (which would run on a thread of libcurl's). No entry for a numeric
// host; nullopt, with the reason in failure, when the name cannot be resolved.
std::optional<std::string> resolvedEntry(const std::string& address, std::uint32_t timeoutMs, std::string& failure) {
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  // A URL curl cannot parse gives an empty entry rather than a failure, so the transfer still runs
  // and curl reports the fault itself.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::string();
  const std::string host = urlPart(url.get(), CURLUPART_HOST);
  const std::string port = urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  in_addr numeric{};
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &numeric) == 1) return std::string();
  const NameLookup found = nameResolver().resolveIpv4(host, timeoutMs);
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

}  // namespace

CurlHttpClient::CurlHttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlHttpClient::~CurlHttpClient() { curl_global_cleanup(); }

HttpReply CurlHttpClient::get(const HttpGetRequest& request) {
  HttpReply reply;
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    reply.failure = "the HTTP library could not start a request";
    return reply;
  }
  // failure is filled only when the lookup returns nullopt.
  const std::optional<std::string> resolved = resolvedEntry(request.url, request.timeouts.resolveMs, reply.failure);
  if (!resolved) return reply;
  std::unique_ptr<curl_slist, ListDeleter> resolve;
  // With an empty entry the list stays null, and curl gets no resolve override.
  if (!resolved->empty()) resolve.reset(curl_slist_append(nullptr, resolved->c_str()));
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // The list must stay alive until curl_easy_perform returns; headers owns it for the whole
    // call.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  const HttpTimeouts& limits = request.timeouts;
  ReplyBuffer received;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  // Any scheme other than http makes curl refuse the transfer.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
  // Keeps curl from using signals for its time-outs, which would disturb other threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
  // Connect 5000, send 2000 and receive 10000 ms give a 17000 ms bound.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.connectMs + limits.sendMs + limits.receiveMs));
  // Together with the next line, curl aborts once the rate stays below 1 byte/s for the receive
  // limit in seconds.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds(limits.receiveMs));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode outcome = curl_easy_perform(handle);
  if (outcome != CURLE_OK) {
    // A reply that is too long comes first, since curl reports it only as a write error. Otherwise
    // curl's detailed text is used, and failing that its generic text for the code.
    reply.failure =
        received.tooLong ? "the reply is too long" : (errorText[0] != '\0' ? errorText : curl_easy_strerror(outcome));
    return reply;
  }
  // Any HTTP status counts as answered, a 404 included; the status is read only after a completed
  // transfer.
  reply.answered = true;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(received.body);
  return reply;
}

}  // namespace veltrim::platform
