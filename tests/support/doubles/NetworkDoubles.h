#pragma once
// Test doubles of the reachability probe, the name resolver and the HTTP GET.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/IcmpProbe.h"
#include "platform/Ipv4Address.h"
#include "platform/NameResolver.h"

namespace veltrim::test {

// Answers every echo with `answer` and records what it was asked.
class IcmpProbeDouble final : public platform::IcmpProbe {
 public:
  struct Echo {
    std::uint32_t address;
    std::string payload;
    std::uint32_t timeoutMs;
  };
  bool startSockets() override {
    ++startups;
    return startupSucceeds;
  }
  bool cleanupSockets() override {
    ++cleanups;
    return cleanupSucceeds;
  }
  platform::IcmpEchoResult sendEcho(std::uint32_t address, std::string_view payload, std::uint32_t timeoutMs) override {
    echoes.push_back({address, std::string(payload), timeoutMs});
    return answer;
  }

  bool startupSucceeds = true;
  bool cleanupSucceeds = true;
  platform::IcmpEchoResult answer{true, platform::kEchoSuccess};
  int startups = 0;
  int cleanups = 0;
  std::vector<Echo> echoes;
};

// Resolves the names in `names` and addresses spelled out (anything else does not
// resolve) and records what it was asked, with the time-out.
class NameResolverDouble final : public platform::NameResolver {
 public:
  struct Lookup {
    std::string name;
    std::uint32_t timeoutMs;
  };
  platform::NameLookup resolveIpv4(const std::string& name, std::uint32_t timeoutMs) override {
    lookups.push_back({name, timeoutMs});
    if (const auto found = names.find(name); found != names.end()) return {found->second, ""};
    if (const auto spelled = platform::ReadIpv4Address(name)) return {spelled, ""};
    return {std::nullopt, "Could not resolve host: " + name};
  }
  std::map<std::string, std::uint32_t> names;  // addresses in network byte order
  std::vector<Lookup> lookups;
};

// Answers every GET with `reply` and records the requests.
class HttpClientDouble final : public platform::HttpClient {
 public:
  platform::HttpReply get(const platform::HttpGetRequest& request) override {
    requests.push_back(request);
    return reply;
  }
  platform::HttpReply reply{true, 200, "[]", ""};
  std::vector<platform::HttpGetRequest> requests;
};

}  // namespace veltrim::test
