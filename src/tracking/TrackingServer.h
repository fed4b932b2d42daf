#pragma once
// Where the tracking reports go: a host (a name or a dotted address) and a port,
// kept as "host" or "host:port" in the settings file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrim::tracking {

inline constexpr std::uint16_t kDefaultHttpPort = 80;
inline constexpr const char* kTrackingPath = "/public/flightdata";

struct TrackingServer {
  std::string host;
  std::uint16_t port = kDefaultHttpPort;
  bool operator==(const TrackingServer&) const = default;
};

// "host" or "host:port" (blanks around it ignored). Nothing for an empty host, a
// port that is not 1 to 65535, or a host with anything but letters, digits, "."
// and "-": the host becomes part of the request's address, so nothing in it may
// change what that address says.
std::optional<TrackingServer> ReadTrackingServer(std::string_view text);

// "http://host:port/public/flightdata".
std::string TrackingUrl(const TrackingServer& server);

}  // namespace veltrim::tracking
