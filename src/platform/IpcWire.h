#pragma once
// Where the two sides of the link meet: the socket file of each window, the
// per-user tables, the frames on the sockets and the seals of the shared memory.
// Everything lives in RuntimeFolder(), so separate runtime folders never see each
// other (tests run in parallel, each with its own folder).
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrim::platform {

// Registered messages and global atoms are numbered like the system's: from 0xC000.
inline constexpr std::uint32_t kFirstSharedNumber = 0xC000;
inline constexpr std::uint32_t kLastSharedNumber = 0xFFFF;

// "<runtime>/window-<CLASS>.sock"; empty when the class name cannot be a file name
// (empty, a '/', a control character, or too long for a socket address).
std::string WindowSocketPath(std::string_view className);

// The seals every mapping's memory file carries before it is handed over: neither
// side can shrink (or grow) the memory under the other.
inline constexpr int kMappingSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// One send on a Unix-domain stream socket (MSG_NOSIGNAL, EINTR repeated), with the
// descriptor attachFd travelling along (SCM_RIGHTS) when it is not -1. What
// sendmsg returns.
long SendWithDescriptor(int socketFd, const void* data, std::size_t size, int attachFd, int flags = 0);

// True when the peer of a connected Unix-domain socket runs under this user.
bool PeerIsThisUser(int socketFd);

std::string MessageTablePath();
std::string AtomTablePath();

// One request on a window socket and its answer. Both ends run on the same
// machine, so the fields travel in native byte order.
struct RequestFrame {
  std::uint32_t message;
  std::uint32_t sequence;
  std::uint64_t wParam;
  std::int64_t lParam;
};
static_assert(sizeof(RequestFrame) == 24);

struct ReplyFrame {
  std::uint32_t sequence;
  std::uint32_t value;
};
static_assert(sizeof(ReplyFrame) == 8);

}  // namespace veltrim::platform
