/*
 * Keeps end clean-ups in a map keyed by rising ids, so runEndCleanups calls them newest first,
 * each at most once, even when one of them registers or removes others while it runs.
 */
#include "platform/Services.h"

#include <map>
#include <utility>

namespace veltrim::platform {
namespace {

std::map<int, std::function<void()>>& endCleanups() {
  static std::map<int, std::function<void()>> cleanups;
  return cleanups;
}

}  // namespace

int registerEndCleanup(std::function<void()> cleanup) {
  static int nextId = 1;
  const int id = nextId++;
  endCleanups().emplace(id, std::move(cleanup));
  return id;
}

void unregisterEndCleanup(int id) { endCleanups().erase(id); }

void runEndCleanups() {
  auto& cleanups = endCleanups();
  while (!cleanups.empty()) {
    auto newest = std::prev(cleanups.end());
    auto cleanup = std::move(newest->second);
    cleanups.erase(newest);
    cleanup();
  }
}

}  // namespace veltrim::platform
