#include "platform/Ipv4Address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace veltrim::platform {

std::optional<std::uint32_t> ReadIpv4Address(std::string_view text) {
  // inet_aton stops at the first blank and takes what stands before it; an
  // address is the whole text or nothing.
  if (text.empty() || text.find_first_of(std::string_view(" \t\n\v\f\r\0", 7)) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string terminated(text);
  in_addr address{};
  if (inet_aton(terminated.c_str(), &address) == 0) return std::nullopt;
  return address.s_addr;
}

std::string Ipv4AddressText(std::uint32_t address) {
  in_addr value{};
  value.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &value, text, sizeof text) != nullptr ? text : "";
}

}  // namespace veltrim::platform
