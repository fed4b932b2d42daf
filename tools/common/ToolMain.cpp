/*
 * Holds the three ends that the ToolMain template calls: refusing the command line, showing usage,
 * and running with exceptions turned into an exit status.
 */
#include "ToolMain.h"

#include <cstdio>
#include <exception>

namespace veltrim::tools {

int RefuseCommandLine(const ToolProgram& program, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n%s", program.name, error.c_str(), program.usage);
  return 2;
}

int ShowUsage(const ToolProgram& program) {
  std::printf("%s", program.usage);
  return 0;
}

int RunGuarded(const ToolProgram& program, const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", program.name, failure.what());
    // Only std::exception is caught; anything else thrown still leaves run().
    return program.failureStatus;
  }
}

}  // namespace veltrim::tools
