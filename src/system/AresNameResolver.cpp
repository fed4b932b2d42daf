/*
 * Resolves a host name to one IPv4 address on the calling thread. resolveIpv4 tries, in order, an
 * address spelled out, the hosts file and the name servers. askNameServers builds a c-ares channel
 * from NameResolverFiles and starts one AF_INET query whose callback, takeAnswer, fills a
 * PendingLookup on the caller's stack. driveUntil then polls the channel's sockets until that
 * lookup is done or the deadline passes. The final status becomes the text of a failed NameLookup.
 */
#include "system/AresNameResolver.h"

#include <ares.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/Ipv4Address.h"

namespace veltrim::system {
namespace {

using Clock = std::chrono::steady_clock;

// Tries per name server within the time-out: each waits a quarter of it at first
// (c-ares doubles the wait with every round), so a lost datagram is sent again
// and a second name server is asked in time.
constexpr int kTries = 3;
constexpr std::uint32_t kFirstWaitDivisor = 4;

// A hosts file line starts with an address in the strict dotted form.
std::optional<std::uint32_t> dottedAddress(const std::string& text) {
  in_addr address{};
  // inet_pton fails on any other form, such as an IPv6 line, so the caller skips that line; on
  // success s_addr holds the bytes in network order.
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

// Compares byte by byte, ignoring case; the cast to unsigned char keeps tolower defined for bytes
// above 127, and unequal lengths fail before any byte is compared.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The address of the first IPv4 line of the hosts file that lists name.
std::optional<std::uint32_t> hostsFileAddress(const std::string& path, const std::string& name) {
  // A file that cannot be opened ends the loop at once, so the lookup goes on to the name servers.
  std::ifstream hosts(path);
  for (std::string line; std::getline(hosts, line);) {
    line.erase(std::min(line.find('#'), line.size()));
    std::istringstream fields(line);
    std::string addressText;
    // Blank and comment-only lines have no first field.
    if (!(fields >> addressText)) continue;
    const std::optional<std::uint32_t> address = dottedAddress(addressText);
    if (!address) continue;
    // Every later field is a name for that address, and the first line that lists the name wins.
    for (std::string listed; fields >> listed;) {
      if (sameName(listed, name)) return address;
    }
  }
  return std::nullopt;
}

// The callback writes it and driveUntil reads it; status stays ARES_ENOTFOUND until the callback
// runs.
struct PendingLookup {
  bool done = false;
  int status = ARES_ENOTFOUND;
  std::optional<std::uint32_t> address;
};

// done is set on every outcome so the loop stops; an address is kept only for a successful IPv4
// answer, and only the first one.
void takeAnswer(void* pending, int status, int /*timeouts*/, hostent* host) {
  auto& lookup = *static_cast<PendingLookup*>(pending);
  lookup.done = true;
  lookup.status = status;
  if (status != ARES_SUCCESS || host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr ||
      host->h_addr_list[0] == nullptr) {
    return;
  }
  std::uint32_t address = 0;
  // The four bytes are copied as they are, in network order, like dottedAddress's result.
  std::memcpy(&address, host->h_addr_list[0], sizeof address);
  lookup.address = address;
}

// Destroys the channel on every return after ares_init_options succeeds.
struct ChannelDeleter {
  void operator()(ares_channeldata* channel) const { ares_destroy(channel); }
};
using Channel = std::unique_ptr<ares_channeldata, ChannelDeleter>;

int millisecondsUntil(Clock::time_point deadline) {
  // ceil counts 0.4 ms left as 1 ms rather than 0, so poll does not spin with no wait while time
  // remains; a passed deadline becomes 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// How long to wait for the channel's sockets: until its own next time-out, at
// most until the deadline.
int waitMilliseconds(ares_channel channel, Clock::time_point deadline) {
  const int left = millisecondsUntil(deadline);
  timeval most{left / 1000, (left % 1000) * 1000};
  timeval next{};
  // ares_timeout gives the sooner of the channel's next time-out and most; the microseconds are
  // rounded up, so 200.3 ms waits 201 ms.
  const timeval* wait = ares_timeout(channel, &most, &next);
  const long waitMs = wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000;
  return static_cast<int>(std::min<long>(waitMs, left));
}

std::vector<pollfd> channelSockets(ares_channel channel) {
  std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets{};
  // wanted is a bit mask with a readable and a writable bit per index; sockets with neither are
  // left out, and an empty list makes poll only sleep.
  const int wanted = ares_getsock(channel, sockets.data(), ARES_GETSOCK_MAXNUM);
  std::vector<pollfd> waiting;
  for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
    short events = 0;
    if (ARES_GETSOCK_READABLE(wanted, i)) events = static_cast<short>(events | POLLIN);
    if (ARES_GETSOCK_WRITABLE(wanted, i)) events = static_cast<short>(events | POLLOUT);
    if (events != 0) waiting.push_back({sockets[static_cast<std::size_t>(i)], events, 0});
  }
  return waiting;
}

// Runs the channel's queries on this thread until lookup is answered or the
// deadline has passed.
void driveUntil(ares_channel channel, const PendingLookup& lookup, Clock::time_point deadline) {
  while (!lookup.done && Clock::now() < deadline) {
    std::vector<pollfd> waiting = channelSockets(channel);
    const int ready = poll(waiting.data(), waiting.size(), waitMilliseconds(channel, deadline));
    // A real poll error gives up; EINTR falls into the time-out branch below and the loop goes
    // round again.
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) {
      ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // the channel's own time-outs
      continue;
    }
    for (const pollfd& socket : waiting) {
      if (socket.revents == 0) continue;
      // Errors and hang-ups are passed as readable so c-ares reads the socket and notices the
      // failure.
      const bool readable = (socket.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
      const bool writable = (socket.revents & POLLOUT) != 0;
      ares_process_fd(channel, readable ? socket.fd : ARES_SOCKET_BAD, writable ? socket.fd : ARES_SOCKET_BAD);
    }
  }
}

platform::NameLookup unresolved(const std::string& name, const std::string& reason) {
  // For example "Could not resolve host: sim (no host name)".
  return {std::nullopt, "Could not resolve host: " + name + " (" + reason + ")"};
}

}  // namespace

// A failed library start is kept, not thrown, and askNameServers reports it on each lookup;
// cleanup runs only after a successful start, so the two calls stay paired.
AresNameResolver::AresNameResolver(NameResolverFiles files)
    : files_(std::move(files)), libraryStarted_(ares_library_init(ARES_LIB_INIT_ALL) == ARES_SUCCESS) {}

AresNameResolver::~AresNameResolver() {
  if (libraryStarted_) ares_library_cleanup();
}

platform::NameLookup AresNameResolver::resolveIpv4(const std::string& name, std::uint32_t timeoutMs) {
  // Spelled addresses are checked first, so they never touch either file or the network.
  if (const std::optional<std::uint32_t> spelled = platform::ReadIpv4Address(name)) return {spelled, ""};
  if (name.empty()) return unresolved(name, "no host name");
  if (const std::optional<std::uint32_t> listed = hostsFileAddress(files_.hostsFile, name)) return {listed, ""};
  return askNameServers(name, timeoutMs);
}

platform::NameLookup AresNameResolver::askNameServers(const std::string& name, std::uint32_t timeoutMs) {
  if (!libraryStarted_) return unresolved(name, "the resolver library could not start");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Both strings are copies so that data() gives the writable char pointers that ares_options
  // holds.
  std::string lookups = "b";  // the hosts file was read above: only the name servers are left
  std::string resolvConf = files_.resolvConf;
  ares_options options{};
  options.lookups = lookups.data();
  options.resolvconf_path = resolvConf.data();
  options.udp_port = files_.nameServerPort;  // in host byte order: c-ares turns it
  options.tcp_port = files_.nameServerPort;
  options.timeout = static_cast<int>(std::max<std::uint32_t>(timeoutMs / kFirstWaitDivisor, 1));
  options.tries = kTries;
  const int optionMask = ARES_OPT_LOOKUPS | ARES_OPT_RESOLVCONF | ARES_OPT_UDP_PORT | ARES_OPT_TCP_PORT |
                         ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES;
  ares_channel raw = nullptr;
  // On failure raw is not wrapped in Channel, since there is no channel to destroy.
  if (const int status = ares_init_options(&raw, &options, optionMask); status != ARES_SUCCESS) {
    return unresolved(name, std::string("the resolver could not start: ") + ares_strerror(status));
  }
  const Channel channel(raw);
  PendingLookup lookup;
  ares_gethostbyname(channel.get(), name.c_str(), AF_INET, takeAnswer, &lookup);
  driveUntil(channel.get(), lookup, deadline);
  if (!lookup.done) ares_cancel(channel.get());  // answers the callback with ARES_ECANCELLED
  if (lookup.address) return {lookup.address, ""};
  // Both the channel's own time-out and the cancel after the deadline are reported as no answer
  // within timeoutMs.
  if (lookup.status == ARES_ECANCELLED || lookup.status == ARES_ETIMEOUT) {
    return unresolved(name, "no answer from the name server within " + std::to_string(timeoutMs) + " ms");
  }
  // Any other status, such as a name the servers do not know, gives c-ares's text.
  return unresolved(name, ares_strerror(lookup.status));
}

}  // namespace veltrim::system
