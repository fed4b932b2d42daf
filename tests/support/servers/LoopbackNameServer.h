#pragma once
// A name server of the test's own on 127.0.0.1 (a UDP port of its own), run on a
// thread of the test: it answers the first `answers` queries, whatever name they
// ask for, with one A record of `address`, and stays silent to every later one.
//
//   test::LoopbackNameServer dns(1, htonl(0xC0000207));
//   system::AresNameResolver resolver(dns.files(folder));
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "support/fixtures/TempFolder.h"
#include "system/AresNameResolver.h"

namespace veltrim::test {

class LoopbackNameServer {
 public:
  LoopbackNameServer(std::size_t answers, std::uint32_t address);  // address in network byte order
  ~LoopbackNameServer();
  LoopbackNameServer(const LoopbackNameServer&) = delete;
  LoopbackNameServer& operator=(const LoopbackNameServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::size_t queries() const { return queries_; }
  // Resolver files that name this server alone (resolv.conf) and list hostsText
  // (the hosts file), written into folder.
  system::NameResolverFiles files(const TempFolder& folder, const std::string& hostsText = "") const;

 private:
  void serve();

  std::size_t answers_;
  std::uint32_t address_;
  int socket_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<std::size_t> queries_{0};
  std::thread thread_;
};

}  // namespace veltrim::test
