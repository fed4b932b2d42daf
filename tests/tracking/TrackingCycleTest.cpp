// The tick of tmrTrack in-process: the stand-in simulator behind the program's
// objects, the probe and the GET doubled.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "RegionalSeparator.h"
#include "support/doubles/NetworkDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/servers/LoopbackNameServer.h"
#include "support/servers/ScriptedHttpServer.h"
#include "system/AresNameResolver.h"
#include "tracking/TrackingCycle.h"
#include "tracking/TrackingRequest.h"
#include "tracking/TrackingServer.h"

namespace veltrim {
namespace {

constexpr std::uint32_t kLatitude = 0x0564;
constexpr std::uint32_t kLongitude = 0x056C;
const std::uint32_t kTrackerAddress = htonl(0x7F000001);

class TrackingCycleTest : public testing::Test {
 protected:
  // Every test starts with "tracker.example" resolving, the server set to it on port 8470, and
  // simulator version 8.
  TrackingCycleTest() {
    test::UseRegionalSeparator(sim, ".");
    resolver.names["tracker.example"] = kTrackerAddress;
    cycle.SetServer({"tracker.example", 8470});
    sim.objects.aircraft.SimVersion = 8;
  }
  // The simulator's position from now on, in its own units: 3556177 is 32 degrees
  // of latitude, 2^29 45 degrees of longitude.
  void PlaceAircraft(std::int64_t latitudeUnits, std::int64_t longitudeUnits) {
    sim.sim.set(kLatitude, 4, latitudeUnits);
    sim.sim.set(kLongitude, 4, longitudeUnits);
  }
  // Everything from the '?' of the most recent GET's URL. at() throws when no request was made.
  std::string LastQuery() const {
    const std::string& url = http.requests.at(http.requests.size() - 1).url;
    return url.substr(url.find('?'));
  }

  test::NameResolverDouble resolver;
  test::IcmpProbeDouble probe;
  test::HttpClientDouble http;
  test::ManualClock clock;
  // The hook points the platform's resolver, probe, HTTP client and clock at the doubles above.
  // They are declared before sim, so they already exist when sim is built.
  test::ConnectedStandIn sim{{}, [this](test::TestPlatform& platform) {
                               platform.nameResolver = &resolver;
                               platform.icmpProbe = &probe;
                               platform.httpClient = &http;
                               platform.clock = &clock;
                             }};
  // These references into sim rely on being declared after it.
  tracking::TrackingCycle& cycle = sim.objects.tracking;
  test::TrackingWindowDouble& window = sim.trackingWindow;
};

// With tracking unchecked the tick probes nothing, requests nothing and reads nothing, and the
// timer keeps running.
TEST_F(TrackingCycleTest, UncheckedTrackingDoesNothingAtAll) {
  window.trackingChecked = false;
  cycle.tmrTrack_Timer();
  EXPECT_TRUE(probe.echoes.empty());
  EXPECT_TRUE(http.requests.empty());
  EXPECT_EQ(sim.exchanges(), 0);
  EXPECT_TRUE(window.timerRunning);
}

// A probe timeout before the host was ever reached shows one exclamation box and stops the timer
// once, before any GET or state read, and ReachedBefore stays false.
TEST_F(TrackingCycleTest, AHostNeverReachedStopsTheTimerForGood) {
  probe.answer = {true, platform::kEchoTimedOut};
  cycle.tmrTrack_Timer();
  ASSERT_EQ(sim.boxes.boxes.size(), 1u);
  EXPECT_EQ(sim.boxes.boxes[0].text, "Unable to get to tracking server\r\nplease check your internet connection");
  EXPECT_EQ(sim.boxes.boxes[0].icon, platform::MessageIcon::Exclamation);
  EXPECT_EQ(window.timerStops, 1);
  EXPECT_TRUE(http.requests.empty());
  EXPECT_EQ(sim.exchanges(), 0);  // no state read either
  EXPECT_FALSE(cycle.ReachedBefore());
}

// After one reached tick, a failing probe no longer stops anything: the second GET is still sent
// to the same URL form.
TEST_F(TrackingCycleTest, OnceReachedLaterProbeFailuresAreIgnored) {
  cycle.tmrTrack_Timer();
  EXPECT_TRUE(cycle.ReachedBefore());
  probe.answer = {false, platform::kEchoGeneralFailure};
  cycle.tmrTrack_Timer();
  EXPECT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(http.requests[1].url.rfind("http://tracker.example:8470/public/flightdata?plane=", 0), 0u);
  EXPECT_EQ(window.timerStops, 0);
  EXPECT_TRUE(sim.boxes.boxes.empty());
}

// The probe and the GET both use the tick's single lookup result. A later failed lookup skips
// both, even though the host was reached before, and only reports on panel 2 without stopping the
// timer.
TEST_F(TrackingCycleTest, OneLookupATickServesTheProbeAndTheGet) {
  cycle.tmrTrack_Timer();
  ASSERT_EQ(resolver.lookups.size(), 1u);
  EXPECT_EQ(resolver.lookups[0].name, "tracker.example");
  EXPECT_EQ(probe.echoes.at(0).address, kTrackerAddress);
  EXPECT_EQ(http.requests.at(0).address, kTrackerAddress);

  resolver.names.clear();  // from now on the name does not resolve
  cycle.tmrTrack_Timer();
  EXPECT_EQ(resolver.lookups.size(), 2u);
  EXPECT_EQ(probe.echoes.size(), 1u);
  EXPECT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest Could not resolve host: tracker.example");
  EXPECT_EQ(window.timerStops, 0);
}

// Each GET carries the position held before the tick: 10.5/20.25 first, then 32/45. Panel 1 shows
// the position just read: 32,45 from 3,556,177 and 2^29 units, then 64,90 from double those.
TEST_F(TrackingCycleTest, TheReportCarriesTheReadBeforeAndPanelOneTheNewOne) {
  sim.objects.aircraft.Latitude = 10.5f;
  sim.objects.aircraft.Longitude = 20.25f;
  PlaceAircraft(3556177, 1 << 29);
  cycle.tmrTrack_Timer();
  EXPECT_NE(LastQuery().find("&lat=10%2E5&lon=20%2E25&"), std::string::npos) << LastQuery();
  EXPECT_EQ(sim.status.last(1), "32,45");
  PlaceAircraft(2 * 3556177, 1 << 30);
  cycle.tmrTrack_Timer();
  EXPECT_NE(LastQuery().find("&lat=32&lon=45&"), std::string::npos) << LastQuery();
  EXPECT_EQ(sim.status.last(1), "64,90");
}

TEST_F(TrackingCycleTest, TheTickCountTravelsAsASignedNumber) {
  // 2,150,000,000 − 2^32 = −2,144,967,296, sent with its minus sign encoded as %2D.
  clock.now = 2'150'000'000u;  // about 24.9 days of uptime
  cycle.tmrTrack_Timer();
  EXPECT_EQ(LastQuery().substr(LastQuery().find("&Update=")), "&Update=%2D2144967296");
}

// A refused GET only reports. The next tick sends again, and its reply reads.
TEST_F(TrackingCycleTest, AFailedRequestShowsOnPanelTwoAndTheNextTickTriesAgain) {
  http.reply = {false, 0, "", "Connection refused"};
  cycle.tmrTrack_Timer();
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest Connection refused");
  http.reply = {true, 200, R"([{"code":"1207","value":2}])", ""};
  cycle.tmrTrack_Timer();
  EXPECT_EQ(sim.status.last(2), "Downloading...");
  EXPECT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(window.timerStops, 0);
}

// The real GET, against a server of the test's own whose first reply sends its
// head and half its body and then nothing more.
TEST(TrackingCycleStallTest, AStalledReplyIsGivenUpOnceNothingCameForTheReceiveTimeOutAndTheNextTickTriesAgain) {
  // The body is 30 bytes, so the first connection gets its head and 15 body bytes; the second gets
  // the whole reply.
  const std::string body = R"([{"code":"1200","value":52.3}])";
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  test::ScriptedHttpServer server({{head + body.substr(0, body.size() / 2), true}, {head + body, false}});
  test::ConnectedStandIn sim;
  test::UseRegionalSeparator(sim, ".");
  test::IcmpProbeDouble probe;
  sim.objects.aircraft.SimVersion = 8;
  tracking::TrackingCycle& cycle = sim.objects.tracking;
  cycle.SetServer({"127.0.0.1", static_cast<std::uint16_t>(server.port())});

  const auto start = std::chrono::steady_clock::now();
  cycle.tmrTrack_Timer();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(sim.status.last(2), "SendTrackingRequest nothing received for 5000 ms");
  // The tick must last at least the receive timeout and give up within 500 ms after it, with
  // nothing written.
  EXPECT_GE(took, std::chrono::milliseconds(tracking::kTrackingTimeouts.receiveMs));
  EXPECT_LT(took, std::chrono::milliseconds(tracking::kTrackingTimeouts.receiveMs + 500));
  EXPECT_TRUE(sim.journal().empty());

  // A fresh connection on the next tick gets the full body, and its one pair writes the latitude
  // once.
  cycle.tmrTrack_Timer();
  EXPECT_EQ(server.connections(), 2u);
  EXPECT_EQ(sim.status.last(2), "Downloading...");
  ASSERT_EQ(sim.journal().size(), 1u);
  EXPECT_EQ(sim.journal()[0].offset, kLatitude);
}

// A complete 200 reply whose 2-byte body is an empty list, so a tick reaches the host and writes
// nothing.
std::string EmptyListReply() { return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]"; }

// The real lookup, probe and GET, with a name server of the test's own for the
// lookup and an HTTP server of its own as the tracking host.
class TrackingHostTest : public testing::Test {
 protected:
  explicit TrackingHostTest(std::size_t answers = 0) : dns(answers, htonl(INADDR_LOOPBACK)) {
    test::UseRegionalSeparator(sim, ".");
    sim.objects.aircraft.SimVersion = 8;
  }
  // A cycle that has never reached its host, set up from the settings' text.
  tracking::TrackingCycle FreshCycle(const std::string& setting) {
    tracking::TrackingCycle cycle = sim.objects.tracking;
    cycle.SetServer(tracking::ReadTrackingServer(setting).value());
    return cycle;
  }

  test::TempFolder folder;
  test::LoopbackNameServer dns;
  // Built from files written into folder that point at dns; folder and dns are declared before it
  // so both exist first.
  system::AresNameResolver resolver{dns.files(folder)};
  test::ConnectedStandIn sim{{}, [this](test::TestPlatform& platform) { platform.nameResolver = &resolver; }};
};

// Seven spellings that all name 127.0.0.1. Each fresh cycle must reach the server, adding exactly
// one connection, without a single name server query or message box.
TEST_F(TrackingHostTest, EverySpellingOfALoopbackAddressIsProbedAndReportedWithoutANameServer) {
  const std::vector<std::string> spellings = {"127.0.0.1",  "0x7f.0.0.1", "0177.0.0.01", "2130706433",
                                              "0x7f000001", "127.1",      "127.0.1"};
  test::ScriptedHttpServer server(std::vector<test::ScriptedHttpServer::Reply>(spellings.size(), {EmptyListReply()}));
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    tracking::TrackingCycle cycle = FreshCycle(spellings[i] + ":" + std::to_string(server.port()));
    cycle.tmrTrack_Timer();
    EXPECT_TRUE(cycle.ReachedBefore()) << spellings[i];
    EXPECT_EQ(server.connections(), i + 1) << spellings[i] << ": " << sim.status.last(2);
  }
  EXPECT_TRUE(sim.boxes.boxes.empty());
  EXPECT_EQ(dns.queries(), 0u);
}

class TrackingHostNamedTest : public TrackingHostTest {
 protected:
  TrackingHostNamedTest() : TrackingHostTest(1) {}  // the first lookup is answered, then nothing
};

// The probe and the GET share the tick's one lookup, so a silent name server
// costs a tick the lookup's bound once: the tick sends the name server as many
// queries as one lookup on its own does.
TEST_F(TrackingHostNamedTest, ATickLooksTheHostUpOnceForTheProbeAndTheGet) {
  // The first tick's one lookup is answered, and the Host header carries the name and port as set,
  // not the address.
  test::ScriptedHttpServer server({{EmptyListReply()}});
  const std::string port = std::to_string(server.port());
  tracking::TrackingCycle cycle = FreshCycle("tracker.test:" + port);
  cycle.tmrTrack_Timer();
  ASSERT_TRUE(cycle.ReachedBefore());
  EXPECT_EQ(dns.queries(), 1u);
  ASSERT_EQ(server.heads().size(), 1u);
  EXPECT_NE(server.heads()[0].find("\r\nHost: tracker.test:" + port + "\r\n"), std::string::npos);

  const std::size_t beforeLookup = dns.queries();
  // A direct lookup with the tracking bound, now unanswered, measures how many queries one lookup
  // sends on its own.
  EXPECT_FALSE(resolver.resolveIpv4("tracker.test", tracking::kTrackingTimeouts.resolveMs).address);
  const std::size_t oneLookup = dns.queries() - beforeLookup;
  ASSERT_GE(oneLookup, 1u);

  const std::size_t beforeTick = dns.queries();
  cycle.tmrTrack_Timer();
  // The second tick must send exactly that many queries: the probe and the GET never look the host
  // up separately.
  EXPECT_EQ(dns.queries() - beforeTick, oneLookup);
  EXPECT_EQ(sim.status.last(2),
            "SendTrackingRequest Could not resolve host: tracker.test (no answer from the name server within 1000 ms)");
  EXPECT_EQ(server.connections(), 1u);
}

}  // namespace
}  // namespace veltrim
