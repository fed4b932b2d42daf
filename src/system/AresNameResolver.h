#pragma once
#include <cstdint>
#include <string>

#include "platform/NameResolver.h"

namespace veltrim::system {

// Where the resolver finds the hosts file and the name servers: the system's own
// by default.
struct NameResolverFiles {
  std::string hostsFile = "/etc/hosts";
  std::string resolvConf = "/etc/resolv.conf";
  std::uint16_t nameServerPort = 53;  // the port of every name server resolv.conf lists
};

// An address spelled out (in any form inet_aton reads) is taken as it stands. A
// name is looked up in the hosts file first, then asked of the name servers of
// resolv.conf through c-ares, whose sockets are polled here on the calling thread
// until the answer comes or the time-out has run out. Nothing runs on another
// thread: c-ares of this version has no threads of its own. Both files are read
// again on every lookup, so a change to them counts from the next one.
class AresNameResolver final : public platform::NameResolver {
 public:
  explicit AresNameResolver(NameResolverFiles files = {});
  ~AresNameResolver() override;
  AresNameResolver(const AresNameResolver&) = delete;
  AresNameResolver& operator=(const AresNameResolver&) = delete;
  platform::NameLookup resolveIpv4(const std::string& name, std::uint32_t timeoutMs) override;

 private:
  platform::NameLookup askNameServers(const std::string& name, std::uint32_t timeoutMs);

  NameResolverFiles files_;
  bool libraryStarted_;
};

}  // namespace veltrim::system
