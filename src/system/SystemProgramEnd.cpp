#include "system/SystemProgramEnd.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Services.h"

namespace veltrim::platform {

void SystemProgramEnd::endNow(int exitCode) {
  runEndCleanups();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace veltrim::platform
