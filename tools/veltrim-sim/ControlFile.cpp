#include "ControlFile.h"

#include "Scenario.h"

namespace veltrim::sim {
namespace {

constexpr std::string_view kHead = "tcp 127.0.0.1 ";
constexpr std::size_t kMinSecret = 32;
constexpr std::size_t kMaxSecret = 128;

bool hexDigits(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::string FormatControlFile(const ControlEndpoint& endpoint) {
  return std::string(kHead) + std::to_string(endpoint.port) + " " + endpoint.secret + "\n";
}

std::optional<ControlEndpoint> ParseControlFile(std::string_view text) {
  if (!text.starts_with(kHead)) return std::nullopt;
  text.remove_prefix(kHead.size());
  // One trailing line break is allowed, so what FormatControlFile writes parses back.
  if (text.ends_with('\n')) text.remove_suffix(1);
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view portText = text.substr(0, space);
  // The secret is everything after the first space, so any further space fails the hex check.
  const std::string_view secret = text.substr(space + 1);
  // Refusing a leading 0 rules out port 0 and forms like 080, so each port has one spelling.
  const auto port = portText.empty() || portText[0] == '0' ? std::nullopt : ParseNumber(portText);
  if (!port || *port > 0xFFFF || secret.size() < kMinSecret || secret.size() > kMaxSecret || !hexDigits(secret)) {
    return std::nullopt;
  }
  return ControlEndpoint{static_cast<std::uint16_t>(*port), std::string(secret)};
}

}  // namespace veltrim::sim
