/*
 * Drives SendTrackingRequest through three HTTP clients. The first is a recording double that only
 * captures the GET. The second is a TrackStandIn process that answers with a JSON command list.
 * The third is a ScriptedHttpServer that exposes the raw request head. Every test goes through the
 * fixture's Send, so an applied reply shows up as entries in sim.journal() and a failure as
 * sim.status text starting "SendTrackingRequest ". ResolveHostAddress is checked on its own
 * against a resolver double.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "RegionalSeparator.h"
#include "controls/ControlFunctions.h"
#include "support/doubles/NetworkDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/processes/TrackStandIn.h"
#include "support/servers/ScriptedHttpServer.h"
#include "system/CurlHttpClient.h"
#include "tracking/TrackingRequest.h"

namespace veltrim {
namespace {

using tracking::SendTrackingRequest;

// Default host for Send: a lookup that already holds the loopback address in network byte order
// and an empty message, so no name has to be resolved.
const platform::NameLookup kLoopback{htonl(INADDR_LOOPBACK), ""};

constexpr const char* kLatitudeCommand = R"([{"code":"1200","value":52.3}])";
// The offset that the single journal entry carries once kLatitudeCommand has been applied.
constexpr std::uint32_t kLatitude = 0x0564;
// The stand-in writes its log line just after it has answered.
constexpr std::chrono::milliseconds kLogBound{5000};

class TrackingRequestTest : public testing::Test {
 protected:
  // Through the test's own client when it has one, else the real one.
  bool Send(const std::string& url, const std::string& query, const platform::NameLookup& host = kLoopback) {
    return SendTrackingRequest(http != nullptr ? *http : sim.platform.real().httpClient, url, host, query, targets);
  }
  TrackingRequestTest() { test::UseRegionalSeparator(sim, "."); }
  platform::HttpClient* http = nullptr;
  test::ConnectedStandIn sim;
  controls::ControlFunctions& functions = sim.objects.controlFunctions;
  tracking::ServerCommandTargets targets{sim.objects.link, sim.objects.controlsWriter, functions, sim.status, 8, "."};
};

// With the recording double nothing is sent. The test checks that the query is appended to the URL
// as given and the address comes from the lookup. It also checks for one form-encoded Content-Type
// header, resolve held to 1000 ms, and 5000 ms each for connect, send and receive.
TEST_F(TrackingRequestTest, GetOfTheQueryWithItsHeaderAndTimeOuts) {
  test::HttpClientDouble recorder;
  http = &recorder;
  EXPECT_TRUE(Send("http://127.0.0.1:8470/public/flightdata", "?plane=x&lat=1"));
  ASSERT_EQ(recorder.requests.size(), 1u);
  const platform::HttpGetRequest& request = recorder.requests[0];
  EXPECT_EQ(request.url, "http://127.0.0.1:8470/public/flightdata?plane=x&lat=1");
  EXPECT_EQ(request.address, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(request.headers,
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/x-www-form-urlencoded"}}));
  EXPECT_EQ(request.timeouts.resolveMs, 1000u);
  EXPECT_EQ(request.timeouts.connectMs, 5000u);
  EXPECT_EQ(request.timeouts.sendMs, 5000u);
  EXPECT_EQ(request.timeouts.receiveMs, 5000u);
}

TEST_F(TrackingRequestTest, TheStandInGetsTheQueryAndItsListIsApplied) {
  test::TrackStandIn track(kLatitudeCommand);
  // The %2E stays encoded in the target checked below, so the query reaches the server byte for
  // byte.
  EXPECT_TRUE(Send(track.url(), "?plane=Cub&lat=52%2E3"));
  ASSERT_TRUE(track.waitForQueries(1, kLogBound));
  const auto queries = track.queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].method, "GET");
  EXPECT_EQ(queries[0].target, "/public/flightdata?plane=Cub&lat=52%2E3");
  ASSERT_EQ(sim.journal().size(), 1u);
  EXPECT_EQ(sim.journal()[0].offset, kLatitude);
}

// The GET goes where the tick's lookup said, and looks nothing up itself: the
// name in the URL (which no resolver knows) reaches the server only in the Host
// header.
TEST_F(TrackingRequestTest, TheGetGoesToTheAddressGivenAndNamesTheHostInItsHeader) {
  const std::string body = kLatitudeCommand;
  test::ScriptedHttpServer server(
      {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, false}});
  const std::string port = std::to_string(server.port());
  // The URL names a host no resolver knows, yet the GET arrives because Send's default lookup
  // supplies the loopback address. On failure the status text is printed.
  EXPECT_TRUE(Send("http://tracker.test:" + port + "/public/flightdata", "?plane=x")) << sim.status.last(2);
  ASSERT_EQ(server.heads().size(), 1u);
  const std::string head = server.heads()[0];
  EXPECT_EQ(head.rfind("GET /public/flightdata?plane=x HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nHost: tracker.test:" + port + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << head;
  EXPECT_EQ(sim.journal().size(), 1u);
}

TEST_F(TrackingRequestTest, AHostThatDidNotResolveFailsWithoutAGet) {
  test::HttpClientDouble recorder;
  http = &recorder;
  const platform::NameLookup unresolved{std::nullopt, "Could not resolve host: tracker.test (no answer)"};
  EXPECT_FALSE(Send("http://tracker.test:8470/public/flightdata", "?plane=x", unresolved));
  // The status is the function name, a space and the lookup's message unchanged.
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest Could not resolve host: tracker.test (no answer)");
  EXPECT_TRUE(recorder.requests.empty());
  EXPECT_TRUE(sim.journal().empty());
}

TEST(ResolveHostAddressTest, TheLookupIsHeldToTheResolveTimeOut) {
  test::NameResolverDouble resolver;
  resolver.names["tracker.example"] = htonl(0x7F000005);
  EXPECT_EQ(tracking::ResolveHostAddress(resolver, "tracker.example").address, htonl(0x7F000005));
  ASSERT_EQ(resolver.lookups.size(), 1u);
  EXPECT_EQ(resolver.lookups[0].timeoutMs, 1000u);  // a silent name server holds the tick no longer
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
  // Only the prefix is checked; the text after it comes from the client's failure.
  EXPECT_EQ(sim.status.last(2).rfind("SendTrackingRequest ", 0), 0u) << sim.status.last(2);
  EXPECT_TRUE(sim.journal().empty());
}

TEST_F(TrackingRequestTest, AnOverlongReplyCountsAsNoReply) {
  // The body is kMaxReplyBytes spaces between two brackets, two bytes over the cap, so it is
  // rejected and nothing is applied.
  test::TrackStandIn track("[" + std::string(system::CurlHttpClient::kMaxReplyBytes, ' ') + "]");
  EXPECT_FALSE(Send(track.url(), "?plane=x"));
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest the reply is too long");
}

}  // namespace
}  // namespace veltrim
