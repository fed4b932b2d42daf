#pragma once
// Name resolution to one IPv4 address, held to a time-out, on the calling thread.
#include <cstdint>
#include <optional>
#include <string>

namespace veltrim::platform {

struct NameLookup {
  std::optional<std::uint32_t> address;  // IPv4, network byte order
  std::string failure;                   // why there is no address
};

class NameResolver {
 public:
  virtual ~NameResolver() = default;
  // The first IPv4 address of name, or the reason there is none once timeoutMs
  // have passed. An address in any of the spellings of ReadIpv4Address
  // (platform/Ipv4Address.h) stands for itself, before any name server is asked.
  virtual NameLookup resolveIpv4(const std::string& name, std::uint32_t timeoutMs) = 0;
};

}  // namespace veltrim::platform
