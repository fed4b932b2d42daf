#pragma once
// Test doubles of the reachability probe and of the HTTP GET, installed for the
// life of the object.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace veltrim::test {

// Resolves the names in `names` (anything else does not resolve), answers every
// echo with `answer` and records what it was asked.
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
  std::optional<std::uint32_t> resolveIpv4(const std::string& name) override {
    resolved.push_back(name);
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
  }
  platform::IcmpEchoResult sendEcho(std::uint32_t address, std::string_view payload, std::uint32_t timeoutMs) override {
    echoes.push_back({address, std::string(payload), timeoutMs});
    return answer;
  }

  bool startupSucceeds = true;
  bool cleanupSucceeds = true;
  std::map<std::string, std::uint32_t> names;  // addresses in network byte order
  platform::IcmpEchoResult answer{true, platform::kEchoSuccess};
  int startups = 0;
  int cleanups = 0;
  std::vector<std::string> resolved;
  std::vector<Echo> echoes;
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
