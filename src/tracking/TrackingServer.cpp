/*
 * Reads the tracking server setting into a host and an optional port, rejecting text that would
 * change the URL. It also builds that URL from the host, the port and the fixed path.
 */
#include "tracking/TrackingServer.h"

#include <charconv>

namespace veltrim::tracking {
namespace {

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // first was found here, so find_last_not_of cannot return npos.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<TrackingServer> ReadTrackingServer(std::string_view text) {
  text = trimmed(text);
  TrackingServer server;
  const std::size_t colon = text.find(':');
  // With no colon, colon is npos and the whole text is the host; the port stays at 80.
  const std::string_view host = text.substr(0, colon);
  if (host.empty()) return std::nullopt;
  for (const char c : host) {
    // For example, "a/b" or "a b" is rejected here.
    if (!isHostCharacter(c)) return std::nullopt;
  }
  server.host = std::string(host);
  if (colon != std::string_view::npos) {
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    // from_chars takes no sign and no blanks, and fails on empty text, so "host:" and "host: 80"
    // return nothing.
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check rejects trailing text, for example a second colon: "a:80:1" stops at ":".
    // Digits too large for unsigned fail with an out-of-range error.
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
      return std::nullopt;
    }
    server.port = static_cast<std::uint16_t>(port);
  }
  return server;
}

std::string TrackingUrl(const TrackingServer& server) {
  return "http://" + server.host + ":" + std::to_string(server.port) + kTrackingPath;
}

}  // namespace veltrim::tracking
