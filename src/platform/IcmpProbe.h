#pragma once
// The reachability probe's view of the network: the socket library's start and
// clean-up and one ICMP echo with a time-out (names are resolved by the
// platform's NameResolver).
#include <cstdint>
#include <string_view>

namespace veltrim::platform {

// Echo statuses, numbered as the probe reports and names them.
inline constexpr std::uint32_t kEchoSuccess = 0;
inline constexpr std::uint32_t kEchoDestNetUnreachable = 11002;
inline constexpr std::uint32_t kEchoDestHostUnreachable = 11003;
inline constexpr std::uint32_t kEchoDestProtUnreachable = 11004;
inline constexpr std::uint32_t kEchoDestPortUnreachable = 11005;
inline constexpr std::uint32_t kEchoNoResources = 11006;
inline constexpr std::uint32_t kEchoPacketTooBig = 11009;
inline constexpr std::uint32_t kEchoTimedOut = 11010;
inline constexpr std::uint32_t kEchoTtlExpiredTransit = 11013;
inline constexpr std::uint32_t kEchoTtlExpiredReassembly = 11014;
inline constexpr std::uint32_t kEchoParamProblem = 11015;
inline constexpr std::uint32_t kEchoSourceQuench = 11016;
inline constexpr std::uint32_t kEchoGeneralFailure = 11050;

struct IcmpEchoResult {
  bool opened = false;  // false: no ICMP socket could be had, nothing was sent
  std::uint32_t status = kEchoGeneralFailure;
};

class IcmpProbe {
 public:
  virtual ~IcmpProbe() = default;
  // The socket library's start and clean-up around each probe: true when it is
  // ready (or, as on Linux, needs nothing).
  virtual bool startSockets() = 0;
  virtual bool cleanupSockets() = 0;
  // One echo request carrying payload to address (network byte order), waiting at
  // most timeoutMs for its reply.
  virtual IcmpEchoResult sendEcho(std::uint32_t address, std::string_view payload, std::uint32_t timeoutMs) = 0;
};

}  // namespace veltrim::platform
