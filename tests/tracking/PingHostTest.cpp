#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "support/NetworkDoubles.h"
#include "support/ServiceDoubles.h"
#include "tracking/PingHost.h"

namespace veltrim {
namespace {

using tracking::PingHost;

const std::uint32_t kHostAddress = htonl(0x7F000005);  // 127.0.0.5

class PingHostTest : public testing::Test {
 protected:
  PingHostTest() { resolver.names["tracker.example"] = kHostAddress; }
  test::NameResolverDouble resolver;
  test::IcmpProbeDouble probe;
  test::MessageRecorder boxes;
  tracking::PingServices services{probe, resolver, boxes};
  std::string address;
};

TEST_F(PingHostTest, OneEchoOfTestUpWith25MsToTheResolvedAddress) {
  EXPECT_TRUE(PingHost(services, "tracker.example", address));
  EXPECT_EQ(address, "127.0.0.5");
  ASSERT_EQ(resolver.lookups.size(), 1u);
  EXPECT_EQ(resolver.lookups[0].timeoutMs, 1000u);  // a silent name server holds the probe no longer
  ASSERT_EQ(probe.echoes.size(), 1u);
  EXPECT_EQ(probe.echoes[0].address, kHostAddress);
  EXPECT_EQ(probe.echoes[0].payload, "Test Up");
  EXPECT_EQ(probe.echoes[0].timeoutMs, 25u);
  EXPECT_EQ(probe.startups, 1);
  EXPECT_EQ(probe.cleanups, 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PingHostTest, ADottedAddressIsPingedAsItIs) {
  resolver.names.clear();
  EXPECT_TRUE(PingHost(services, "127.0.0.9", address));
  EXPECT_EQ(probe.echoes.at(0).address, htonl(0x7F000009));
}

TEST_F(PingHostTest, EveryFailureIsAFailedProbeWithoutAMessage) {
  const struct {
    const char* what;
    const char* host;
    platform::IcmpEchoResult answer;
  } cases[] = {
      {"unresolved name", "nowhere.example", {true, platform::kEchoSuccess}},
      {"no ICMP socket", "tracker.example", {false, platform::kEchoSuccess}},
      {"time-out", "tracker.example", {true, platform::kEchoTimedOut}},
      {"unreachable", "tracker.example", {true, platform::kEchoDestHostUnreachable}},
  };
  for (const auto& c : cases) {
    probe.answer = c.answer;
    address.clear();
    EXPECT_FALSE(PingHost(services, c.host, address)) << c.what;
    EXPECT_TRUE(address.empty()) << c.what;
  }
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(probe.cleanups, probe.startups);
}

TEST_F(PingHostTest, SocketLibraryFailuresShowTheirWarnings) {
  probe.startupSucceeds = false;
  EXPECT_FALSE(PingHost(services, "tracker.example", address));
  EXPECT_TRUE(probe.echoes.empty());
  probe.startupSucceeds = true;
  probe.cleanupSucceeds = false;
  EXPECT_TRUE(PingHost(services, "tracker.example", address));  // a clean-up failure does not undo the answer
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Windows Sockets for 32 bit Windows is not successfully responding.");
  EXPECT_EQ(boxes.boxes[1].text, "Windows Sockets error occurred in Cleanup.");
  EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Exclamation);
}

TEST(IcmpStatusTextTest, NamesOfTheStatuses) {
  using tracking::IcmpStatusText;
  EXPECT_EQ(IcmpStatusText(0, 25), "ip success");
  EXPECT_EQ(IcmpStatusText(11010, 25), "ip req timed out");
  EXPECT_EQ(IcmpStatusText(11050, 25), "ip general failure");
  EXPECT_EQ(IcmpStatusText(-1, 25), "inet_addr: bad IP format");
  EXPECT_EQ(IcmpStatusText(25, 25), "ping timeout");
  EXPECT_EQ(IcmpStatusText(11024, 25), "unknown  msg returned");
  test::IcmpProbeDouble probe;
  EXPECT_EQ(tracking::SendIcmpEcho(probe, "not.an.address", 25), tracking::kBadAddressStatus);
}

}  // namespace
}  // namespace veltrim
