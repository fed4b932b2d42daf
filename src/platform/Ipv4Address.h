#pragma once
// IPv4 addresses as host texts spell them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrim::platform {

// The address that text spells in any of the forms the C library's own parser
// reads (inet_aton): four dotted parts, or three, two or one, the last filling
// the bytes left ("127.1" is 127.0.0.1, "2130706433" too), each part decimal,
// octal with a leading "0" or hexadecimal with "0x". Network byte order; nothing
// for any other text, a name among them.
std::optional<std::uint32_t> ReadIpv4Address(std::string_view text);

// An address in network byte order as dotted decimal text.
std::string Ipv4AddressText(std::uint32_t address);

}  // namespace veltrim::platform
