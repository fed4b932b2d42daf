/*
 * Sends the tracking GET to the address looked up once per tick and hands the reply body to
 * ParseServerCommands. Failures show on status panel 2.
 */
#include "tracking/TrackingRequest.h"

namespace veltrim::tracking {

namespace {

// Returns false so that each failure path is a single return statement.
bool failed(ServerCommandTargets& targets, const std::string& reason) {
  targets.status.SetStatusText(2, "SendTrackingRequest " + reason);
  return false;
}

}  // namespace

platform::NameLookup ResolveHostAddress(platform::NameResolver& resolver, const std::string& host) {
  // The lookup is bounded by the same resolve time-out the request carries (1000 ms).
  return resolver.resolveIpv4(host, kTrackingTimeouts.resolveMs);
}

bool SendTrackingRequest(platform::HttpClient& http, const std::string& url, const platform::NameLookup& host,
                         const std::string& query, ServerCommandTargets& targets) {
  // The lookup's own failure text becomes the reason shown.
  if (!host.address) return failed(targets, host.failure);
  platform::HttpGetRequest request;
  request.url = url + query;
  request.address = *host.address;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.timeouts = kTrackingTimeouts;
  const platform::HttpReply reply = http.get(request);
  // Any answered reply is parsed. A reply that does not parse is reported by the parser, and this
  // still returns true.
  if (!reply.answered) return failed(targets, reply.failure);
  ParseServerCommands(reply.body, targets);
  return true;
}

}  // namespace veltrim::tracking
