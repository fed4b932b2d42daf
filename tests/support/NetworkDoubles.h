#pragma once
// Test doubles of the reachability probe, the name resolver and the HTTP GET,
// installed for the life of the object.
#include <arpa/inet.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace veltrim::test {

// Answers every echo with `answer` and records what it was asked.
class IcmpProbeDouble final : public platform::IcmpProbe {
 public:
  struct Echo {
    std::uint32_t address;
    std::string payload;
    std::uint32_t timeoutMs;
  };
  IcmpProbeDouble() { platform::setIcmpProbe(this); }
  ~IcmpProbeDouble() override { platform::setIcmpProbe(nullptr); }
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

// Resolves the names in `names` and dotted addresses (anything else does not
// resolve) and records what it was asked, with the time-out.
class NameResolverDouble final : public platform::NameResolver {
 public:
  struct Lookup {
    std::string name;
    std::uint32_t timeoutMs;
  };
  NameResolverDouble() { platform::setNameResolver(this); }
  ~NameResolverDouble() override { platform::setNameResolver(nullptr); }
  platform::NameLookup resolveIpv4(const std::string& name, std::uint32_t timeoutMs) override {
    lookups.push_back({name, timeoutMs});
    if (const auto found = names.find(name); found != names.end()) return {found->second, ""};
    in_addr dotted{};
    if (inet_pton(AF_INET, name.c_str(), &dotted) == 1) return {dotted.s_addr, ""};
    return {std::nullopt, "Could not resolve host: " + name};
  }
  std::map<std::string, std::uint32_t> names;  // addresses in network byte order
  std::vector<Lookup> lookups;
};

// Puts a resolver of the test's own (a real one over files of the test's) in the
// platform's slot for the life of the object.
class ScopedNameResolver {
 public:
  explicit ScopedNameResolver(platform::NameResolver& resolver) { platform::setNameResolver(&resolver); }
  ~ScopedNameResolver() { platform::setNameResolver(nullptr); }
  ScopedNameResolver(const ScopedNameResolver&) = delete;
  ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;
};

// Answers every GET with `reply` and records the requests.
class HttpClientDouble final : public platform::HttpClient {
 public:
  HttpClientDouble() { platform::setHttpClient(this); }
  ~HttpClientDouble() override { platform::setHttpClient(nullptr); }
  platform::HttpReply get(const platform::HttpGetRequest& request) override {
    requests.push_back(request);
    return reply;
  }
  platform::HttpReply reply{true, 200, "[]", ""};
  std::vector<platform::HttpGetRequest> requests;
};

}  // namespace veltrim::test
