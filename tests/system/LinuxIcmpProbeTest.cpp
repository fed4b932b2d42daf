// The echo over real sockets to loopback, each kind of socket on its own, and
// the reading of what comes back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "system/LinuxIcmpProbe.h"

namespace veltrim {
namespace {

using system::EchoReplyMatch;
using system::IcmpSocketKinds;
using system::LinuxIcmpProbe;

// In network byte order, as sendEcho and ReadEchoReply take it.
const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);
// Generous for a loaded machine: the probe's own 25 ms are the cycle's business.
constexpr std::uint32_t kTimeoutMs = 2000;
// The child's exit code for "no namespace of its own"; the parent turns it into a skip.
constexpr int kSkipped = 77;

TEST(LinuxIcmpProbeTest, RawSocketEchoToLoopback) {
  // Raw sockets only, as the datagram test below uses {true, false} with raw sockets off.
  LinuxIcmpProbe probe(IcmpSocketKinds{false, true});
  const platform::IcmpEchoResult echo = probe.sendEcho(kLoopback, "Test Up", kTimeoutMs);
  // Skipped, not failed, when the raw socket cannot be opened.
  if (!echo.opened) GTEST_SKIP() << "raw ICMP sockets need root or CAP_NET_RAW";
  EXPECT_EQ(echo.status, platform::kEchoSuccess);
  // The next echo has the next sequence: its reply is told apart from the first.
  EXPECT_EQ(probe.sendEcho(kLoopback, "Test Up", kTimeoutMs).status, platform::kEchoSuccess);
}

TEST(LinuxIcmpProbeTest, NoSocketAllowedIsAFailedHandle) {
  LinuxIcmpProbe probe(IcmpSocketKinds{false, false});
  EXPECT_FALSE(probe.sendEcho(kLoopback, "Test Up", kTimeoutMs).opened);
}

// A new network namespace has its loopback down. This reads the flags, adds IFF_UP and writes them
// back; errors are ignored.
void BringLoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  ioctl(fd, SIOCGIFFLAGS, &request);
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  ioctl(fd, SIOCSIFFLAGS, &request);
  close(fd);
}

// The datagram socket needs the caller's group in net.ipv4.ping_group_range. A
// network namespace of its own lets the test open that range without touching
// the machine's setting; raw sockets are off, so only the datagram path can answer.
TEST(LinuxIcmpProbeTest, DatagramSocketEchoWithRawSocketsOff) {
  // Only the forked child unshares, so the test process keeps its network. The child's exit code
  // reports 0 success, 1 no reply, 2 no socket, or kSkipped.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(kSkipped);
    BringLoopbackUp();
    std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "0 2147483647\n";
    LinuxIcmpProbe probe(IcmpSocketKinds{true, false});
    const platform::IcmpEchoResult echo = probe.sendEcho(kLoopback, "Test Up", kTimeoutMs);
    // _exit ends the child without running the test framework's exit handlers.
    _exit(!echo.opened ? 2 : echo.status == platform::kEchoSuccess ? 0 : 1);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 10 ms for up to 20 s. On the deadline the child is killed and reaped, so no zombie
  // is left.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the echo did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "no network namespace of its own for the test";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no datagram socket, 1: no reply";
}

// ---- Reading replies ------------------------------------------------------------

constexpr std::uint16_t kId = 0x1234;
constexpr std::uint16_t kSequence = 7;

// An 8-byte ICMP header with a zero checksum, id and sequence big-endian, then 4 payload bytes: 12
// bytes in all.
std::vector<std::uint8_t> Icmp(std::uint8_t type, std::uint8_t code, std::uint16_t id, std::uint16_t sequence) {
  return {type,
          code,
          0,
          0,
          static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id),
          static_cast<std::uint8_t>(sequence >> 8),
          static_cast<std::uint8_t>(sequence),
          'T',
          'e',
          's',
          't'};
}

// Copies at most count bytes, and fewer when bytes is shorter.
void Append(std::vector<std::uint8_t>& packet, const std::vector<std::uint8_t>& bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && i < bytes.size(); ++i) packet.push_back(bytes[i]);
}

// Copies the address in memory order, so a value already in network order stays in network order.
void AppendAddress(std::vector<std::uint8_t>& packet, std::uint32_t address) {
  for (int i = 0; i < 4; ++i) packet.push_back(reinterpret_cast<const std::uint8_t*>(&address)[i]);
}

std::vector<std::uint8_t> WithIpHeader(const std::vector<std::uint8_t>& icmp, std::uint32_t source,
                                       std::uint32_t target) {
  // A 20-byte IPv4 header: 0x45 means version 4 with five 32-bit words, TTL 64, protocol ICMP at
  // byte 9, and zero length, id and checksum, then the two addresses.
  std::vector<std::uint8_t> packet = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, IPPROTO_ICMP, 0, 0};
  AppendAddress(packet, source);
  AppendAddress(packet, target);
  Append(packet, icmp, icmp.size());
  return packet;
}

// An error message about our request: its header, then our request's IP header
// and first eight bytes.
std::vector<std::uint8_t> ErrorAbout(std::uint8_t type, std::uint8_t code, std::uint16_t id, std::uint32_t target) {
  std::vector<std::uint8_t> error = {type, code, 0, 0, 0, 0, 0, 0};
  // 28 bytes: the 20-byte IP header and the first 8 bytes of the inner echo request, which has a
  // fixed source and the given target.
  Append(error, WithIpHeader(Icmp(8, 0, id, kSequence), htonl(0x0A000001), target), 28);
  return error;
}

// Each packet is read as if from our id, sequence and loopback target. Status is compared only for
// a reply or an error. "cut short" is shorter than an ICMP header, and 0x60 as the first byte
// gives IP version 6.
TEST(EchoReplyReadingTest, OnlyTheAnswerToOurRequestCounts) {
  const std::uint32_t other = htonl(0x7F000002);
  const struct {
    const char* what;
    std::vector<std::uint8_t> packet;
    bool withIpHeader;
    EchoReplyMatch match;
    std::uint32_t status;
  } cases[] = {
      {"our reply (datagram)", Icmp(0, 0, kId, kSequence), false, EchoReplyMatch::Reply, platform::kEchoSuccess},
      {"our reply (raw)", WithIpHeader(Icmp(0, 0, kId, kSequence), kLoopback, kLoopback), true, EchoReplyMatch::Reply,
       platform::kEchoSuccess},
      {"another program's id", Icmp(0, 0, kId + 1, kSequence), false, EchoReplyMatch::NotOurs, 0},
      {"an earlier sequence", Icmp(0, 0, kId, kSequence - 1), false, EchoReplyMatch::NotOurs, 0},
      {"our own request on a raw socket", WithIpHeader(Icmp(8, 0, kId, kSequence), kLoopback, kLoopback), true,
       EchoReplyMatch::NotOurs, 0},
      {"a reply from another host", WithIpHeader(Icmp(0, 0, kId, kSequence), other, kLoopback), true,
       EchoReplyMatch::NotOurs, 0},
      {"host unreachable about ours", WithIpHeader(ErrorAbout(3, 1, kId, kLoopback), other, kLoopback), true,
       EchoReplyMatch::Error, platform::kEchoDestHostUnreachable},
      {"time exceeded about ours", WithIpHeader(ErrorAbout(11, 0, kId, kLoopback), other, kLoopback), true,
       EchoReplyMatch::Error, platform::kEchoTtlExpiredTransit},
      {"unreachable about someone else's", WithIpHeader(ErrorAbout(3, 1, kId + 1, kLoopback), other, kLoopback), true,
       EchoReplyMatch::NotOurs, 0},
      {"cut short", {0, 0, 0x12}, false, EchoReplyMatch::NotOurs, 0},
      {"not IPv4", std::vector<std::uint8_t>(28, 0x60), true, EchoReplyMatch::NotOurs, 0},
  };
  for (const auto& c : cases) {
    const auto reading = system::ReadEchoReply(c.packet, c.withIpHeader, kId, kSequence, kLoopback);
    EXPECT_EQ(reading.match, c.match) << c.what;
    if (c.match != EchoReplyMatch::NotOurs) {
      EXPECT_EQ(reading.status, c.status) << c.what;
    }
  }
}

TEST(EchoReplyReadingTest, ChecksumOfAnEchoRequest) {
  // The request "Test Up" with id 1, sequence 1: its checksum makes the sum all ones.
  std::vector<std::uint8_t> request = {8, 0, 0, 0, 0, 1, 0, 1, 'T', 'e', 's', 't', ' ', 'U', 'p'};
  // The checksum is stored big-endian in bytes 2 and 3. The request is 15 bytes, an odd length.
  const std::uint16_t checksum = system::IcmpChecksum(request);
  request[2] = static_cast<std::uint8_t>(checksum >> 8);
  request[3] = static_cast<std::uint8_t>(checksum);
  EXPECT_EQ(system::IcmpChecksum(request), 0);
}

}  // namespace
}  // namespace veltrim
