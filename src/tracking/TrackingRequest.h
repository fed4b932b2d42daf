#pragma once
// The tracking report: one synchronous HTTP GET of the query, whose reply body,
// whatever the HTTP status, is the server command list.
#include <string>

#include "platform/HttpClient.h"
#include "platform/NameResolver.h"
#include "tracking/ServerCommands.h"

namespace veltrim::tracking {

// 1 s to resolve the name, 5 s each to connect, send and receive.
inline constexpr platform::HttpTimeouts kTrackingTimeouts{1000, 5000, 5000, 5000};

// The tick's one lookup of the tracking host, held to the request's resolve
// bound: the probe and the GET both go to the address it gives, so a name server
// that does not answer holds the window for that bound once, not once for each.
platform::NameLookup ResolveHostAddress(platform::NameResolver& resolver, const std::string& host);

// Sends the GET for url followed by query to the address host gives (url's host,
// looked up by ResolveHostAddress; the Host header still names it) and hands the
// reply to ParseServerCommands. A request that gets no reply (a host that did not
// resolve, no answer within the time-outs, refused) shows "SendTrackingRequest "
// and the reason on status panel 2, applies nothing and returns false.
bool SendTrackingRequest(platform::HttpClient& http, const std::string& url, const platform::NameLookup& host,
                         const std::string& query, ServerCommandTargets& targets);

}  // namespace veltrim::tracking
