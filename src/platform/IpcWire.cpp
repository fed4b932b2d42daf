#include "platform/IpcWire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RuntimeFolder.h"

namespace veltrim::platform {
namespace {

bool isPlainClassName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string WindowSocketPath(std::string_view className) {
  if (!isPlainClassName(className)) return {};
  std::string path = RuntimeFolder() + "/window-" + std::string(className) + ".sock";
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

long SendWithDescriptor(int socketFd, const void* data, std::size_t size, int attachFd, int flags) {
  iovec bytes{const_cast<void*>(data), size};
  msghdr message{};
  message.msg_iov = &bytes;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (attachFd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &attachFd, sizeof attachFd);
  }
  ssize_t sent;
  do {
    sent = sendmsg(socketFd, &message, MSG_NOSIGNAL | flags);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

bool PeerIsThisUser(int socketFd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

std::string MessageTablePath() { return RuntimeFolder() + "/messages.table"; }
std::string AtomTablePath() { return RuntimeFolder() + "/atoms.table"; }

}  // namespace veltrim::platform
