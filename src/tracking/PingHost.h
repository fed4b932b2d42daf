#pragma once
// The reachability probe of the tracking host: one ICMP echo carrying "Test Up",
// 25 ms to answer.
#include <cstdint>
#include <string>

#include "platform/IcmpProbe.h"
#include "platform/MessageBoxService.h"
#include "platform/NameResolver.h"

namespace veltrim::tracking {

// The services the probe runs on: the echo, the lookup of a host name, and the
// boxes of the socket library's warnings.
struct PingServices {
  platform::IcmpProbe& icmpProbe;
  platform::NameResolver& nameResolver;
  platform::MessageBoxService& messageBoxes;
};

inline constexpr std::int32_t kPingTimeoutMs = 25;
inline constexpr const char* kPingPayload = "Test Up";
// The status of an address text that is not a dotted IPv4 address.
inline constexpr std::int64_t kBadAddressStatus = -1;

// True when host answers the echo; address then holds the address text pinged.
// A host name is resolved first (a dotted address stands for itself).
bool PingHost(const PingServices& services, const std::string& host, std::string& address);

// The socket library's start and clean-up around each probe; a failure shows
// its warning box.
bool SocketsStartup(const PingServices& services);
void SocketsCleanup(const PingServices& services);

// The first IPv4 address of host as dotted text; empty when it does not resolve
// within the resolve time-out of the request (a dotted address stands for itself).
std::string ResolveHostAddress(platform::NameResolver& resolver, const std::string& host);
// An IPv4 address in network byte order as dotted text.
std::string IpAddressToText(std::uint32_t address);

// One echo to a dotted address: its status (0 success), kBadAddressStatus when
// the text is no dotted address, "ip general failure" when no ICMP socket can be
// had.
std::int64_t SendIcmpEcho(platform::IcmpProbe& probe, const std::string& addressText, std::int32_t PingTimeout);

// The name of an echo status ("ip success" for 0).
std::string IcmpStatusText(std::int64_t status, std::int32_t PingTimeout);

}  // namespace veltrim::tracking
