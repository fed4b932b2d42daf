#include "system/SystemProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace veltrim::system {

void SystemProgramEnd::endNow(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace veltrim::system
