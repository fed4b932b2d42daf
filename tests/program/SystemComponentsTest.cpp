#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "app/ProgramStart.h"
#include "platform/FileChecks.h"

namespace veltrim::test {
namespace {

std::string loadedLibraries(const std::string& program) {
  std::string listing;
  if (FILE* pipe = popen(("ldd '" + program + "' 2>&1").c_str(), "r")) {
    char chunk[512];
    while (fgets(chunk, sizeof chunk, pipe) != nullptr) listing += chunk;
    pclose(pipe);
  }
  return listing;
}

// The start-up checks for the libraries the program is really built on: each one
// is loaded by the program, and each stands in the system folder it looks in.
TEST(SystemComponents, AreTheLibrariesTheProgramLoads) {
  const std::string loaded = loadedLibraries(kProgramPath);
  const std::string folder = platform::GetSystemFolder();
  for (const char* component : app::kSystemComponents) {
    SCOPED_TRACE(component);
    EXPECT_NE(loaded.find(std::string(component) + " => "), std::string::npos) << loaded;
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + component));
  }
}

}  // namespace
}  // namespace veltrim::test
