#pragma once
#include <cstdint>
#include <span>

#include "platform/IcmpProbe.h"

namespace veltrim::system {

// Which kinds of ICMP socket the layer may open.
struct IcmpSocketKinds {
  // Unprivileged echo sockets, open to the groups in net.ipv4.ping_group_range.
  bool datagram = true;
  // Raw ICMP sockets, for root or a program holding CAP_NET_RAW.
  bool raw = true;
};

// The echo over Linux sockets: an ICMP datagram socket where the system allows it,
// else a raw socket. Replies that do not answer our request (another program's
// echo, our own request seen on a raw socket, another sequence) are passed over
// until the time-out.
class LinuxIcmpProbe final : public platform::IcmpProbe {
 public:
  explicit LinuxIcmpProbe(IcmpSocketKinds kinds = {}) : kinds_(kinds) {}
  bool startSockets() override { return true; }
  bool cleanupSockets() override { return true; }
  platform::IcmpEchoResult sendEcho(std::uint32_t address, std::string_view payload, std::uint32_t timeoutMs) override;

 private:
  IcmpSocketKinds kinds_;
  std::uint16_t nextSequence_ = 1;
};

// What one received packet says about our echo (raw sockets hand over the IP
// header first, datagram sockets start at the ICMP header).
enum class EchoReplyMatch { NotOurs, Reply, Error };
struct EchoReplyReading {
  EchoReplyMatch match = EchoReplyMatch::NotOurs;
  std::uint32_t status = platform::kEchoGeneralFailure;  // for Reply and Error
};

// Reads packet as the answer to the echo with identifier and sequence, sent to
// address (network byte order). On a datagram socket the identifier is the one the
// kernel gives the socket (its port).
EchoReplyReading ReadEchoReply(std::span<const std::uint8_t> packet, bool withIpHeader, std::uint16_t identifier,
                               std::uint16_t sequence, std::uint32_t address);

// The ones' complement checksum of the ICMP header and data.
std::uint16_t IcmpChecksum(std::span<const std::uint8_t> bytes);

}  // namespace veltrim::system
