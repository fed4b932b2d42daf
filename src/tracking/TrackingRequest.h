#pragma once
// The tracking report: one synchronous HTTP GET of the query, whose reply body,
// whatever the HTTP status, is the server command list.
#include <string>

#include "platform/HttpClient.h"
#include "tracking/ServerCommands.h"

namespace veltrim::tracking {

// 1 s to resolve the name, 5 s each to connect, send and receive.
inline constexpr platform::HttpTimeouts kTrackingTimeouts{1000, 5000, 5000, 5000};

// Sends the GET for url followed by query and hands the reply to
// ParseServerCommands. A request that gets no reply (no answer within the
// time-outs, refused, unresolved) shows "SendTrackingRequest " and the reason on
// status panel 2, applies nothing and returns false.
bool SendTrackingRequest(platform::HttpClient& http, const std::string& url, const std::string& query,
                         ServerCommandTargets& targets);

}  // namespace veltrim::tracking
