#pragma once
// The reachability probe of the tracking host: one ICMP echo carrying "Test Up",
// 25 ms to answer.
#include <cstdint>
#include <string>

#include "platform/IcmpProbe.h"
#include "platform/MessageBoxService.h"
#include "platform/NameResolver.h"

namespace veltrim::tracking {

// The services the probe runs on: the echo and the boxes of the socket library's
// warnings.
struct PingServices {
  platform::IcmpProbe& icmpProbe;
  platform::MessageBoxService& messageBoxes;
};

inline constexpr std::int32_t kPingTimeoutMs = 25;
inline constexpr const char* kPingPayload = "Test Up";
// The status of an address text that spells no IPv4 address.
inline constexpr std::int64_t kBadAddressStatus = -1;

// True when the tracking host answers the echo; address then holds the address
// text pinged. The host comes looked up by the caller (ResolveHostAddress in
// tracking/TrackingRequest.h), whose address the GET uses too; a host that did
// not resolve fails the probe without an echo.
bool PingHost(const PingServices& services, const platform::NameLookup& host, std::string& address);

// The socket library's start and clean-up around each probe; a failure shows
// its warning box.
bool SocketsStartup(const PingServices& services);
void SocketsCleanup(const PingServices& services);

// One echo to the address that addressText spells (any form of
// platform::ReadIpv4Address): its status (0 success), kBadAddressStatus when the
// text spells no address, "ip general failure" when no ICMP socket can be had.
std::int64_t SendIcmpEcho(platform::IcmpProbe& probe, const std::string& addressText, std::int32_t PingTimeout);

// The name of an echo status ("ip success" for 0).
std::string IcmpStatusText(std::int64_t status, std::int32_t PingTimeout);

}  // namespace veltrim::tracking
