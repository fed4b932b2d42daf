#include "tracking/TrackingRequest.h"

namespace veltrim::tracking {

bool SendTrackingRequest(platform::HttpClient& http, const std::string& url, const std::string& query,
                         ServerCommandTargets& targets) {
  platform::HttpGetRequest request;
  request.url = url + query;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.timeouts = kTrackingTimeouts;
  const platform::HttpReply reply = http.get(request);
  if (!reply.answered) {
    targets.status.SetStatusText(2, "SendTrackingRequest " + reply.failure);
    return false;
  }
  ParseServerCommands(reply.body, targets);
  return true;
}

}  // namespace veltrim::tracking
