#include "support/servers/LoopbackNameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace veltrim::test {
namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kTypeAndClassBytes = 4;

// The length of the header and the one question of query, when it has them whole.
std::optional<std::size_t> headerAndQuestionBytes(const std::vector<std::uint8_t>& query) {
  std::size_t at = kHeaderBytes;
  while (at < query.size() && query[at] != 0) at += std::size_t{query[at]} + 1;
  at += 1 + kTypeAndClassBytes;
  if (at > query.size()) return std::nullopt;
  return at;
}

// The reply to query: its id and question, no error, one A record of address.
std::vector<std::uint8_t> answerOf(const std::vector<std::uint8_t>& query, std::size_t questionEnd,
                                   std::uint32_t address) {
  if (questionEnd < kHeaderBytes || questionEnd > query.size()) return {};
  std::vector<std::uint8_t> reply(query.begin(), query.begin() + static_cast<std::ptrdiff_t>(questionEnd));
  // Sets the reply bit and keeps only the query's recursion-desired bit.
  reply[2] = static_cast<std::uint8_t>(0x80 | (query[2] & 0x01));  // a reply; recursion desired as asked
  reply[3] = 0x80;                                                 // recursion available, no error
  const std::array<std::uint8_t, 6> counts = {0, 1, 0, 1, 0, 0};   // one question, one answer, nothing else
  std::copy(counts.begin(), counts.end(), reply.begin() + 4);
  reply[10] = reply[11] = 0;
  // 0xC0 0x0C points back to the question's name at offset 12; then type A, class IN, a TTL of 60
  // s and four bytes of data.
  const std::array<std::uint8_t, 12> record = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};  // the name asked, A, IN
  reply.insert(reply.end(), record.begin(), record.end());
  // The address goes out as it lies in memory, so it must already be in network byte order.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address);
  reply.insert(reply.end(), bytes, bytes + sizeof address);
  return reply;
}

}  // namespace

LoopbackNameServer::LoopbackNameServer(std::size_t answers, std::uint32_t address)
    : answers_(answers), address_(address) {
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left 0 so the kernel picks a free one, which getsockname reads back.
  socklen_t length = sizeof local;
  auto* raw = reinterpret_cast<sockaddr*>(&local);
  if (socket_ < 0 || bind(socket_, raw, length) != 0 || getsockname(socket_, raw, &length) != 0 ||
      pipe2(stopPipe_, O_CLOEXEC) != 0) {
    if (socket_ >= 0) close(socket_);
    throw std::runtime_error("the test's name server cannot bind on loopback");
  }
  port_ = ntohs(local.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackNameServer::~LoopbackNameServer() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stop, 1);
  thread_.join();
  for (const int fd : {socket_, stopPipe_[0], stopPipe_[1]}) close(fd);
}

system::NameResolverFiles LoopbackNameServer::files(const TempFolder& folder, const std::string& hostsText) const {
  system::NameResolverFiles files{folder.file("hosts"), folder.file("resolv.conf"), port_};
  TempFolder::write(files.hostsFile, hostsText);
  TempFolder::write(files.resolvConf, "nameserver 127.0.0.1\n");
  return files;
}

void LoopbackNameServer::serve() {
  std::vector<std::uint8_t> query(512);
  for (;;) {
    pollfd waiting[2] = {{socket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // A poll error or a byte on the stop pipe ends the thread.
    if (poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) return;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // Grows the buffer back after the last query shrank it to its size.
    query.resize(512);
    const ssize_t got =
        recvfrom(socket_, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (got < static_cast<ssize_t>(kHeaderBytes)) continue;
    query.resize(static_cast<std::size_t>(got));
    const std::optional<std::size_t> questionEnd = headerAndQuestionBytes(query);
    // Every query of at least header length counts, even one whose question is not whole.
    if (queries_++ >= answers_ || !questionEnd) continue;  // silent from now on
    const std::vector<std::uint8_t> reply = answerOf(query, *questionEnd, address_);
    sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&peer), peerLength);
  }
}

}  // namespace veltrim::test
