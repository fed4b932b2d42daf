#include "platform/IpcWire.h"

#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "platform/RuntimeFolder.h"

namespace veltrim::platform {
namespace {

constexpr std::size_t kMaxShmName = 255;

bool isPlainClassName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// FNV-1a: a short, stable tag of the runtime folder.
std::uint32_t folderTag(std::string_view folder) {
  std::uint32_t hash = 2166136261u;
  for (const char c : folder) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

std::string WindowSocketPath(std::string_view className) {
  if (!isPlainClassName(className)) return {};
  std::string path = RuntimeFolder() + "/window-" + std::string(className) + ".sock";
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

std::string SharedMemoryName(std::string_view mappingName) {
  if (mappingName.empty() || mappingName.find('\0') != std::string_view::npos) return {};
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "/veltrim-%u-%08x-", static_cast<unsigned>(getuid()),
                folderTag(RuntimeFolder()));
  std::string name = prefix;
  for (const char c : mappingName) name += (c == '/') ? '_' : c;
  if (name.size() > kMaxShmName) return {};
  return name;
}

std::string MessageTablePath() { return RuntimeFolder() + "/messages.table"; }
std::string AtomTablePath() { return RuntimeFolder() + "/atoms.table"; }

}  // namespace veltrim::platform
