/*
 * Sends one ICMP echo request to an IPv4 address and waits until timeoutMs for the answer that
 * belongs to it. sendEcho uses an unprivileged datagram ICMP socket when kinds_ allows one and it
 * opens, and otherwise a raw socket. It builds the request with echoRequest and IcmpChecksum, and
 * passes every packet received to ReadEchoReply. That function tells our reply and ICMP errors
 * about our request apart from everything else, which the wait skips. errorStatus and
 * sendErrorStatus turn ICMP errors and errno values into the platform's echo status codes.
 * nextSequence_ carries on across calls, so each request gets its own sequence number.
 */
#include "system/LinuxIcmpProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace veltrim::system {
namespace {

// ICMP message types as numbered in the IPv4 ICMP standard.
constexpr std::uint8_t kEchoReplyType = 0;
constexpr std::uint8_t kDestUnreachableType = 3;
constexpr std::uint8_t kSourceQuenchType = 4;
constexpr std::uint8_t kEchoRequestType = 8;
constexpr std::uint8_t kTimeExceededType = 11;
constexpr std::uint8_t kParamProblemType = 12;
// Type, code, checksum, identifier and sequence: 1 + 1 + 2 + 2 + 2 bytes.
constexpr std::size_t kIcmpHeaderBytes = 8;
// An IPv4 header with no options.
constexpr std::size_t kMinIpHeaderBytes = 20;
// recv drops the part of a longer datagram beyond this size.
constexpr std::size_t kReceiveBufferBytes = 1500;

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Big-endian: the bytes 0x12 0x34 give 0x1234; the caller keeps at + 1 inside bytes.
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t ipv4(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t address = 0;
  std::memcpy(&address, bytes.data() + at, sizeof address);
  // Not converted, so it compares directly with the address passed in, which is also in network
  // order.
  return address;  // the bytes as they travel: network byte order
}

// The IP header's length, or 0 when bytes do not start with a whole IPv4 header.
std::size_t ipHeaderLength(std::span<const std::uint8_t> bytes) {
  // The version nibble must be 4; the low nibble counts 4-byte words, so 0x45 gives 20 bytes and
  // 0x46 gives 24.
  if (bytes.size() < kMinIpHeaderBytes || (bytes[0] >> 4) != 4) return 0;
  const std::size_t length = static_cast<std::size_t>(bytes[0] & 0x0F) * 4;
  return length >= kMinIpHeaderBytes && length <= bytes.size() ? length : 0;
}

// Destination-unreachable code 1 and any code not listed fall to host unreachable; code 4
// (fragmentation needed) counts as packet too big. For time exceeded, code 0 means expired in
// transit and any other code means expired in reassembly.
std::uint32_t errorStatus(std::uint8_t type, std::uint8_t code) {
  switch (type) {
    case kDestUnreachableType:
      switch (code) {
        case 0:
          return platform::kEchoDestNetUnreachable;
        case 2:
          return platform::kEchoDestProtUnreachable;
        case 3:
          return platform::kEchoDestPortUnreachable;
        case 4:
          return platform::kEchoPacketTooBig;
        default:
          return platform::kEchoDestHostUnreachable;
      }
    case kSourceQuenchType:
      return platform::kEchoSourceQuench;
    case kTimeExceededType:
      return code == 0 ? platform::kEchoTtlExpiredTransit : platform::kEchoTtlExpiredReassembly;
    case kParamProblemType:
      return platform::kEchoParamProblem;
    default:
      return platform::kEchoGeneralFailure;
  }
}

// Maps errno from connect, sendto or recv onto the same status codes that ICMP errors get.
std::uint32_t sendErrorStatus(int error) {
  switch (error) {
    case ENETUNREACH:
      return platform::kEchoDestNetUnreachable;
    case EHOSTUNREACH:
      return platform::kEchoDestHostUnreachable;
    case ECONNREFUSED:
      return platform::kEchoDestPortUnreachable;
    case EMSGSIZE:
      return platform::kEchoPacketTooBig;
    case ENOBUFS:
    case ENOMEM:
      return platform::kEchoNoResources;
    default:
      return platform::kEchoGeneralFailure;
  }
}

// Closes the socket on every return path after it is opened; a negative descriptor is never
// closed.
class SocketHandle {
 public:
  explicit SocketHandle(int fd) : fd_(fd) {}
  ~SocketHandle() {
    if (fd_ >= 0) close(fd_);
  }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::vector<std::uint8_t> echoRequest(std::uint16_t identifier, std::uint16_t sequence, std::string_view payload) {
  // The checksum bytes stay 0 while the sum is taken, then bytes 2 and 3 receive it; identifier
  // and sequence go high byte first.
  const std::array<std::uint8_t, kIcmpHeaderBytes> header = {kEchoRequestType,
                                                             0,
                                                             0,
                                                             0,
                                                             static_cast<std::uint8_t>(identifier >> 8),
                                                             static_cast<std::uint8_t>(identifier),
                                                             static_cast<std::uint8_t>(sequence >> 8),
                                                             static_cast<std::uint8_t>(sequence)};
  std::vector<std::uint8_t> packet(header.begin(), header.end());
  packet.insert(packet.end(), payload.begin(), payload.end());
  const std::uint16_t checksum = IcmpChecksum(packet);
  packet[2] = static_cast<std::uint8_t>(checksum >> 8);
  packet[3] = static_cast<std::uint8_t>(checksum);
  return packet;
}

// The identifier a datagram socket's kernel gives its echoes: the socket's port.
std::uint16_t datagramIdentifier(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  // 0 when getsockname fails; ntohs gives host order, the same order word() reads.
  return ntohs(local.sin_port);
}

}  // namespace

// One's-complement sum of big-endian 16-bit words, with an odd last byte taken as the high byte of
// a word whose low byte is 0. Carries are folded back in: 0x1FFFE becomes 0xFFFF. A header of
// 0x0800 with every other word 0 sums to 0x0801, whose complement is 0xF7FE.
std::uint16_t IcmpChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += word(bytes, i);
  if (bytes.size() % 2 != 0) sum += static_cast<std::uint32_t>(bytes.back()) << 8;
  while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Raw sockets deliver the IP header and datagram sockets do not, hence withIpHeader; each
// rejection returns a default-built reading.
EchoReplyReading ReadEchoReply(std::span<const std::uint8_t> packet, bool withIpHeader, std::uint16_t identifier,
                               std::uint16_t sequence, std::uint32_t address) {
  std::span<const std::uint8_t> icmp = packet;
  if (withIpHeader) {
    const std::size_t header = ipHeaderLength(packet);
    if (header == 0) return {};
    // Byte 12 is the source address; only echo replies from other hosts are dropped here, because
    // errors come from routers and are matched by the request they quote.
    if (ipv4(packet, 12) != address && packet[header] == kEchoReplyType) return {};  // another host's reply
    icmp = packet.subspan(header);
  }
  if (icmp.size() < kIcmpHeaderBytes) return {};
  const std::uint8_t type = icmp[0];
  if (type == kEchoReplyType) {
    // Identifier and sequence sit at ICMP bytes 4 and 6.
    if (word(icmp, 4) != identifier || word(icmp, 6) != sequence) return {};
    return {EchoReplyMatch::Reply, platform::kEchoSuccess};
  }
  if (type != kDestUnreachableType && type != kSourceQuenchType && type != kTimeExceededType &&
      type != kParamProblemType) {
    return {};  // our own request seen on a raw socket, or any other message
  }
  // An error carries the IP header and the first bytes of the packet it is about.
  const std::span<const std::uint8_t> original = icmp.subspan(kIcmpHeaderBytes);
  const std::size_t originalHeader = ipHeaderLength(original);
  // The quoted packet must hold its whole IP header and the 8-byte ICMP header of the request.
  if (originalHeader == 0 || original.size() < originalHeader + kIcmpHeaderBytes) return {};
  const std::span<const std::uint8_t> request = original.subspan(originalHeader);
  // Byte 16 of the quoted header is the destination, which must be our target, and the quoted
  // message must be our own echo request.
  if (ipv4(original, 16) != address || request[0] != kEchoRequestType || word(request, 4) != identifier ||
      word(request, 6) != sequence) {
    return {};
  }
  // icmp[1] is the error's code.
  return {EchoReplyMatch::Error, errorStatus(type, icmp[1])};
}

platform::IcmpEchoResult LinuxIcmpProbe::sendEcho(std::uint32_t address, std::string_view payload,
                                                  std::uint32_t timeoutMs) {
  int fd = kinds_.datagram ? socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP) : -1;
  const bool datagram = fd >= 0;
  if (!datagram && kinds_.raw) fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  // Neither kind of socket could be opened, so nothing was sent.
  if (fd < 0) return {false, platform::kEchoGeneralFailure};
  const SocketHandle handle(fd);

  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_addr.s_addr = address;
  const auto* target = reinterpret_cast<const sockaddr*>(&destination);
  // A connected datagram socket also hears of the errors that come back for it.
  if (datagram && connect(fd, target, sizeof destination) != 0) return {true, sendErrorStatus(errno)};

  // uint16_t wraps after 65535 to 0.
  const std::uint16_t sequence = nextSequence_++;
  // On a raw socket the identifier is the process id cut to 16 bits.
  const std::uint16_t identifier = datagram ? datagramIdentifier(fd) : static_cast<std::uint16_t>(getpid());
  const std::vector<std::uint8_t> request = echoRequest(identifier, sequence, payload);
  if (sendto(fd, request.data(), request.size(), 0, target, sizeof destination) < 0) {
    return {true, sendErrorStatus(errno)};
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::array<std::uint8_t, kReceiveBufferBytes> buffer{};
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {true, platform::kEchoTimedOut};
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    // After a signal the time left is worked out again.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {true, platform::kEchoTimedOut};
    const ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
    if (received < 0) {
      // EINTR and EAGAIN wait again for the next packet.
      if (errno == EINTR || errno == EAGAIN) continue;
      return {true, sendErrorStatus(errno)};
    }
    const EchoReplyReading reading = ReadEchoReply(std::span(buffer.data(), static_cast<std::size_t>(received)),
                                                   !datagram, identifier, sequence, address);
    // A packet that is not ours, such as another ping's reply or our own request seen on a raw
    // socket, is skipped, and the wait goes on until the deadline.
    if (reading.match != EchoReplyMatch::NotOurs) return {true, reading.status};
  }
}

}  // namespace veltrim::system
