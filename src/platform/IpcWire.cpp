#include "platform/IpcWire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

bool PeerIsThisUser(int socketFd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

std::string MessageTablePath() { return RuntimeFolder() + "/messages.table"; }
std::string AtomTablePath() { return RuntimeFolder() + "/atoms.table"; }

}  // namespace veltrim::platform
