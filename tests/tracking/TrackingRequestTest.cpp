#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "RegionalSeparator.h"
#include "controls/ControlFunctions.h"
#include "support/ConnectedStandIn.h"
#include "support/LoopbackNameServer.h"
#include "support/NetworkDoubles.h"
#include "support/TrackStandIn.h"
#include "system/AresNameResolver.h"
#include "system/CurlHttpClient.h"
#include "tracking/TrackingRequest.h"

namespace veltrim {
namespace {

using tracking::SendTrackingRequest;

constexpr const char* kLatitudeCommand = R"([{"code":"1200","value":52.3}])";
constexpr std::uint32_t kLatitude = 0x0564;
// The stand-in writes its log line just after it has answered.
constexpr std::chrono::milliseconds kLogBound{5000};

class TrackingRequestTest : public testing::Test {
 protected:
  // Through the test's own client when it has one, else the real one.
  bool Send(const std::string& url, const std::string& query) {
    return SendTrackingRequest(http != nullptr ? *http : sim.platform.real().httpClient, url, query, targets);
  }
  TrackingRequestTest() { test::UseRegionalSeparator(sim, "."); }
  platform::HttpClient* http = nullptr;
  test::ConnectedStandIn sim;
  controls::ControlFunctions& functions = sim.objects.controlFunctions;
  tracking::ServerCommandTargets targets{sim.objects.link, sim.objects.controlsWriter, functions, sim.status, 8, "."};
};

TEST_F(TrackingRequestTest, GetOfTheQueryWithItsHeaderAndTimeOuts) {
  test::HttpClientDouble recorder;
  http = &recorder;
  EXPECT_TRUE(Send("http://127.0.0.1:8470/public/flightdata", "?plane=x&lat=1"));
  ASSERT_EQ(recorder.requests.size(), 1u);
  const platform::HttpGetRequest& request = recorder.requests[0];
  EXPECT_EQ(request.url, "http://127.0.0.1:8470/public/flightdata?plane=x&lat=1");
  EXPECT_EQ(request.headers,
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/x-www-form-urlencoded"}}));
  EXPECT_EQ(request.timeouts.resolveMs, 1000u);
  EXPECT_EQ(request.timeouts.connectMs, 5000u);
  EXPECT_EQ(request.timeouts.sendMs, 5000u);
  EXPECT_EQ(request.timeouts.receiveMs, 5000u);
}

TEST_F(TrackingRequestTest, TheStandInGetsTheQueryAndItsListIsApplied) {
  test::TrackStandIn track(kLatitudeCommand);
  EXPECT_TRUE(Send(track.url(), "?plane=Cub&lat=52%2E3"));
  ASSERT_TRUE(track.waitForQueries(1, kLogBound));
  const auto queries = track.queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].method, "GET");
  EXPECT_EQ(queries[0].target, "/public/flightdata?plane=Cub&lat=52%2E3");
  ASSERT_EQ(sim.journal().size(), 1u);
  EXPECT_EQ(sim.journal()[0].offset, kLatitude);
}

TEST_F(TrackingRequestTest, AHostGivenByNameIsReached) {
  test::TrackStandIn track(kLatitudeCommand);
  const std::string port = track.hostSetting().substr(track.hostSetting().find(':'));
  EXPECT_TRUE(Send("http://localhost" + port + "/public/flightdata", "?plane=x")) << sim.status.last(2);
  EXPECT_TRUE(track.waitForQueries(1, kLogBound));
  EXPECT_EQ(sim.journal().size(), 1u);
}

TEST_F(TrackingRequestTest, ANameServerFallenSilentFailsTheRequestWithinTheResolveTimeOut) {
  test::TrackStandIn track(kLatitudeCommand);
  test::TempFolder folder;
  test::LoopbackNameServer dns(1, htonl(INADDR_LOOPBACK));
  system::AresNameResolver resolver(dns.files(folder));
  system::CurlHttpClient overResolver(resolver);
  http = &overResolver;
  const std::string url = "http://tracker.test:" + std::to_string(track.port()) + "/public/flightdata";
  EXPECT_TRUE(Send(url, "?plane=x")) << sim.status.last(2);
  EXPECT_TRUE(track.waitForQueries(1, kLogBound));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Send(url, "?plane=x"));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(sim.status.last(2),
            "SendTrackingRequest Could not resolve host: tracker.test (no answer from the name server within 1000 ms)");
  EXPECT_LT(took, std::chrono::milliseconds(tracking::kTrackingTimeouts.resolveMs + 250));
  EXPECT_EQ(track.queries().size(), 1u);
  EXPECT_EQ(sim.journal().size(), 1u);  // the first reply's only
}

TEST_F(TrackingRequestTest, TheReplyBodyCountsWhateverTheHttpStatus) {
  test::TrackStandIn track(kLatitudeCommand, 500);
  EXPECT_TRUE(Send(track.url(), "?plane=x"));
  EXPECT_EQ(sim.journal().size(), 1u);
}

TEST_F(TrackingRequestTest, NoReplyShowsTheFailureAndAppliesNothing) {
  test::TrackStandIn track(kLatitudeCommand);
  track.stop();  // the port is now closed: the connection is refused
  EXPECT_FALSE(Send(track.url(), "?plane=x"));
  EXPECT_EQ(sim.status.last(2).rfind("SendTrackingRequest ", 0), 0u) << sim.status.last(2);
  EXPECT_TRUE(sim.journal().empty());
}

TEST_F(TrackingRequestTest, AnOverlongReplyCountsAsNoReply) {
  test::TrackStandIn track("[" + std::string(system::CurlHttpClient::kMaxReplyBytes, ' ') + "]");
  EXPECT_FALSE(Send(track.url(), "?plane=x"));
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest the reply is too long");
}

}  // namespace
}  // namespace veltrim
