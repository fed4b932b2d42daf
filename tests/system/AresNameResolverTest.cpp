// The resolver over files and a name server of the test's own on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/fixtures/TempFolder.h"
#include "support/servers/LoopbackNameServer.h"
#include "system/AresNameResolver.h"

namespace veltrim {
namespace {

using system::AresNameResolver;
using Clock = std::chrono::steady_clock;

// Each lookup gets this bound, and the timings below are checked against it.
constexpr std::uint32_t kBoundMs = 1000;
const std::uint32_t kServedAddress = htonl(0xC0000207);  // 192.0.2.7

// The server answers only the first query, so the second lookup of the same name must fail within
// the bound.
TEST(AresNameResolverTest, ANameServerThatFallsSilentFailsTheNextLookupWithinTheBound) {
  test::TempFolder folder;
  test::LoopbackNameServer dns(1, kServedAddress);
  AresNameResolver resolver(dns.files(folder));
  const platform::NameLookup answered = resolver.resolveIpv4("tracker.test", kBoundMs);
  EXPECT_EQ(answered.address, kServedAddress) << answered.failure;

  const auto start = Clock::now();
  const platform::NameLookup silent = resolver.resolveIpv4("tracker.test", kBoundMs);
  const auto took = Clock::now() - start;
  EXPECT_FALSE(silent.address);
  EXPECT_EQ(silent.failure, "Could not resolve host: tracker.test (no answer from the name server within 1000 ms)");
  // Allows 50 ms early and 250 ms late.
  EXPECT_GE(took, std::chrono::milliseconds(kBoundMs - 50));
  EXPECT_LT(took, std::chrono::milliseconds(kBoundMs + 250));
  // At least two queries arrived, so the failed lookup did ask the server.
  EXPECT_GE(dns.queries(), 2u);
}

TEST(AresNameResolverTest, TheHostsFileAndDottedAddressesNeedNoNameServer) {
  test::TempFolder folder;
  // Any query would go unanswered, and queries() shows whether one was made.
  test::LoopbackNameServer dns(0, kServedAddress);  // silent from the start
  AresNameResolver resolver(
      dns.files(folder, "# the test's hosts\n::1 tracker.local\n192.0.2.9\tother tracker.local # kept\n"));
  const auto start = Clock::now();
  EXPECT_EQ(resolver.resolveIpv4("Tracker.LOCAL", kBoundMs).address, htonl(0xC0000209));
  EXPECT_EQ(resolver.resolveIpv4("192.0.2.1", kBoundMs).address, htonl(0xC0000201));
  // Under half the bound proves no wait on the silent server.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kBoundMs / 2));
  EXPECT_EQ(dns.queries(), 0u);
  // An empty name yields no address.
  EXPECT_FALSE(resolver.resolveIpv4("", kBoundMs).address);
}

// The spellings that the old lookup took reach their host without a name server.
TEST(AresNameResolverTest, EverySpellingOfAnAddressStandsForItselfBeforeAnyNameServerIsAsked) {
  test::TempFolder folder;
  test::LoopbackNameServer dns(0, kServedAddress);  // silent from the start
  AresNameResolver resolver(dns.files(folder));
  // Each spelling (hex, octal, one whole number, shortened forms) must give the same address as
  // htonl(0x7F000002) without a query.
  for (const char* spelling : {"0x7f.0.0.2", "0177.0.0.2", "2130706434", "127.2", "127.0.2", "0x7F000002"}) {
    const platform::NameLookup found = resolver.resolveIpv4(spelling, kBoundMs);
    EXPECT_EQ(found.address, htonl(0x7F000002)) << spelling << ": " << found.failure;
  }
  EXPECT_EQ(dns.queries(), 0u);
}

TEST(AresNameResolverTest, LocalhostThroughTheSystemFiles) {
  // The default resolver reads the machine's own files, which must map localhost.
  AresNameResolver resolver;
  const platform::NameLookup found = resolver.resolveIpv4("localhost", kBoundMs);
  EXPECT_EQ(found.address, htonl(INADDR_LOOPBACK)) << found.failure;
}

}  // namespace
}  // namespace veltrim
