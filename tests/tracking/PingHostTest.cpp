/*
 * Tests PingHost, which takes a name lookup, sends one ICMP echo through the probe, and writes the
 * dotted address when the echo succeeds. It also tests SendIcmpEcho and IcmpStatusText. The
 * fixture wires an IcmpProbeDouble and a MessageRecorder into PingServices. Each test can then
 * read back the echoes sent, the counts of startups and cleanups, and any message boxes shown.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "support/doubles/NetworkDoubles.h"
#include "support/doubles/ServiceDoubles.h"
#include "tracking/PingHost.h"

namespace veltrim {
namespace {

using tracking::PingHost;

// htonl puts the address in network byte order, which is the form the probe's recorded echoes are
// compared in.
const std::uint32_t kHostAddress = htonl(0x7F000005);  // 127.0.0.5
// A lookup that found the address, with empty error text.
const platform::NameLookup kResolved{kHostAddress, ""};

class PingHostTest : public testing::Test {
 protected:
  test::IcmpProbeDouble probe;
  test::MessageRecorder boxes;
  tracking::PingServices services{probe, boxes};
  std::string address;
};

TEST_F(PingHostTest, OneEchoOfTestUpWith25MsToTheLookedUpAddress) {
  EXPECT_TRUE(PingHost(services, kResolved, address));
  EXPECT_EQ(address, "127.0.0.5");
  ASSERT_EQ(probe.echoes.size(), 1u);
  EXPECT_EQ(probe.echoes[0].address, kHostAddress);
  EXPECT_EQ(probe.echoes[0].payload, "Test Up");
  EXPECT_EQ(probe.echoes[0].timeoutMs, 25u);
  EXPECT_EQ(probe.startups, 1);
  EXPECT_EQ(probe.cleanups, 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PingHostTest, EveryFailureIsAFailedProbeWithoutAMessage) {
  const struct {
    const char* what;
    platform::NameLookup host;
    platform::IcmpEchoResult answer;
  } cases[] = {
      {"unresolved name", {std::nullopt, "Could not resolve host: nowhere.example"}, {true, platform::kEchoSuccess}},
      {"no ICMP socket", kResolved, {false, platform::kEchoSuccess}},
      {"time-out", kResolved, {true, platform::kEchoTimedOut}},
      {"unreachable", kResolved, {true, platform::kEchoDestHostUnreachable}},
  };
  for (const auto& c : cases) {
    probe.answer = c.answer;
    address.clear();
    EXPECT_FALSE(PingHost(services, c.host, address)) << c.what;
    EXPECT_TRUE(address.empty()) << c.what;
  }
  // Four cases but three echoes, because the unresolved name sends none. Startups and cleanups
  // still match on every path.
  EXPECT_EQ(probe.echoes.size(), 3u);  // none for the unresolved name
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(probe.cleanups, probe.startups);
}

// A failed startup shows its warning and sends no echo. A failed cleanup after a good echo still
// returns true and adds a second box. The first box carries the exclamation icon.
TEST_F(PingHostTest, SocketLibraryFailuresShowTheirWarnings) {
  probe.startupSucceeds = false;
  EXPECT_FALSE(PingHost(services, kResolved, address));
  EXPECT_TRUE(probe.echoes.empty());
  probe.startupSucceeds = true;
  probe.cleanupSucceeds = false;
  EXPECT_TRUE(PingHost(services, kResolved, address));  // a clean-up failure does not undo the answer
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Windows Sockets for 32 bit Windows is not successfully responding.");
  EXPECT_EQ(boxes.boxes[1].text, "Windows Sockets error occurred in Cleanup.");
  EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Exclamation);
}

TEST(SendIcmpEchoTest, AnAddressInAnySpellingIsEchoedAndAnythingElseIsABadFormat) {
  test::IcmpProbeDouble probe;
  EXPECT_EQ(tracking::SendIcmpEcho(probe, "0x7f.0.0.2", 25), 0);
  ASSERT_EQ(probe.echoes.size(), 1u);
  EXPECT_EQ(probe.echoes[0].address, htonl(0x7F000002));
  EXPECT_EQ(tracking::SendIcmpEcho(probe, "not.an.address", 25), tracking::kBadAddressStatus);
  EXPECT_EQ(probe.echoes.size(), 1u);
}

// -1 gives the bad-format text. A status equal to the time-out argument (25 with 25) reads as ping
// timeout. 11024 falls through to the unknown text, which has two spaces.
TEST(IcmpStatusTextTest, NamesOfTheStatuses) {
  using tracking::IcmpStatusText;
  EXPECT_EQ(IcmpStatusText(0, 25), "ip success");
  EXPECT_EQ(IcmpStatusText(11010, 25), "ip req timed out");
  EXPECT_EQ(IcmpStatusText(11050, 25), "ip general failure");
  EXPECT_EQ(IcmpStatusText(-1, 25), "inet_addr: bad IP format");
  EXPECT_EQ(IcmpStatusText(25, 25), "ping timeout");
  EXPECT_EQ(IcmpStatusText(11024, 25), "unknown  msg returned");
}

}  // namespace
}  // namespace veltrim
