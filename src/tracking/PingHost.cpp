/*
 * Probes the tracking host with one ICMP echo, placed between a socket start-up and a socket
 * clean-up, and shows socket failures as warning boxes. PingHost does no name lookup itself. It
 * takes the caller's lookup, formats that address as text, sends the echo through SendIcmpEcho and
 * names the status with IcmpStatusText. Only a status whose name equals kSuccessText counts as
 * reached. Once start-up succeeds, the clean-up runs whether or not the host had an address.
 */
#include "tracking/PingHost.h"

#include <map>
#include <optional>

#include "platform/Ipv4Address.h"

namespace veltrim::tracking {
namespace {

// The one name PingHost accepts as reached; in the table it belongs to status 0 alone.
constexpr const char* kSuccessText = "ip success";

void warn(const PingServices& services, const std::string& text) {
  // Each warning uses the exclamation icon, with the box's second text left empty.
  services.messageBoxes.show({text, "", platform::MessageIcon::Exclamation});
}

}  // namespace

bool SocketsStartup(const PingServices& services) {
  // A false result shows the warning below; PingHost then returns before any echo.
  if (services.icmpProbe.startSockets()) return true;
  warn(services, std::string("Windows Sockets for 32 bit Windows ") + "is not successfully responding.");
  return false;
}

void SocketsCleanup(const PingServices& services) {
  // A clean-up failure only warns and leaves the probe's result as it was.
  if (!services.icmpProbe.cleanupSockets()) warn(services, "Windows Sockets error occurred in Cleanup.");
}

std::int64_t SendIcmpEcho(platform::IcmpProbe& probe, const std::string& addressText, std::int32_t PingTimeout) {
  const std::optional<std::uint32_t> address = platform::ReadIpv4Address(addressText);
  // An unreadable text never reaches the probe, and its -1 status is later named "inet_addr: bad
  // IP format".
  if (!address) return kBadAddressStatus;
  const platform::IcmpEchoResult echo = probe.sendEcho(*address, kPingPayload, static_cast<std::uint32_t>(PingTimeout));
  // When the probe could not open, the caller sees the general-failure status instead of whatever
  // is in echo.status.
  return echo.opened ? echo.status : platform::kEchoGeneralFailure;
}

std::string IcmpStatusText(std::int64_t status, std::int32_t PingTimeout) {
  static const std::map<std::int64_t, const char*> kTexts = {
      {0, kSuccessText},
      {11001, "ip buf too_small"},
      {11002, "ip dest net unreachable"},
      {11003, "ip dest host unreachable"},
      {11004, "ip dest prot unreachable"},
      {11005, "ip dest port unreachable"},
      {11006, "ip no resources"},
      {11007, "ip bad option"},
      {11008, "ip hw_error"},
      {11009, "ip packet too_big"},
      {11010, "ip req timed out"},
      {11011, "ip bad req"},
      {11012, "ip bad route"},
      {11013, "ip ttl expired transit"},
      {11014, "ip ttl expired reassem"},
      {11015, "ip param_problem"},
      {11016, "ip source quench"},
      {11017, "ip option too_big"},
      {11018, "ip bad destination"},
      {11019, "ip addr deleted"},
      {11020, "ip spec mtu change"},
      {11021, "ip mtu_change"},
      {11022, "ip unload"},
      {11023, "ip addr added"},
      {11050, "ip general failure"},
      {11255, "ip pending"},
      {kBadAddressStatus, "inet_addr: bad IP format"},
  };
  // The table is checked before the timeout, so a known status keeps its own name. With
  // PingTimeout 25, status 25 gives "ping timeout", and status 7 gives "unknown  msg returned".
  if (const auto known = kTexts.find(status); known != kTexts.end()) return known->second;
  if (status == PingTimeout) return "ping timeout";
  return "unknown  msg returned";
}

// The host has been looked up whether or not its name holds a ".", so that a
// name such as "localhost" can be the tracking host.
bool PingHost(const PingServices& services, const platform::NameLookup& host, std::string& address) {
  const std::int32_t PingTimeout = kPingTimeoutMs;
  // A failed start-up returns here, so no clean-up is run for it.
  if (!SocketsStartup(services)) return false;
  // A host that did not resolve gives an empty target, which skips the echo and leaves reached
  // false.
  const std::string target = host.address ? platform::Ipv4AddressText(*host.address) : std::string();
  bool reached = false;
  if (!target.empty()) {
    const std::int64_t status = SendIcmpEcho(services.icmpProbe, target, PingTimeout);
    // The strings are compared by content: status 11010 gives "ip req timed out", so reached stays
    // false.
    reached = IcmpStatusText(status, PingTimeout) == kSuccessText;
    // On a failed probe, address keeps whatever the caller passed in.
    if (reached) address = target;
  }
  SocketsCleanup(services);
  return reached;
}

}  // namespace veltrim::tracking
