// Profile writes replace the file whole, so nothing is lost when one fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileReplace.h"
#include "platform/PrivateProfile.h"
#include "support/fixtures/NonRegularFile.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr const char* kSettings =
    "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
    "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\n";

std::size_t entriesIn(const TempFolder& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++count;
  return count;
}

// A write that cannot be finished (here: the file size limit, as a full disk would)
// used to leave the file cut short, and the next start failed on it.
TEST(PrivateProfile, AWriteThatFailsLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  TempFolder::write(file, kSettings);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{64, 64};
    setrlimit(RLIMIT_FSIZE, &small);
    _exit(platform::WritePrivateProfileString("Veltrim", "Polling", "25", file) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
  EXPECT_EQ(TempFolder::read(file), kSettings);
  EXPECT_EQ(entriesIn(folder), 1u);  // no temporary file left behind
}

TEST(PrivateProfile, ThroughALinkTheTargetIsReplacedAndTheLinkStays) {
  TempFolder folder;
  fs::create_directories(folder.file("real"));
  const std::string target = folder.file("real/Veltrim.ini");
  TempFolder::write(target, kSettings);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const std::string link = folder.file("Veltrim.ini");
  fs::create_symlink("real/Veltrim.ini", link);

  ASSERT_TRUE(platform::WritePrivateProfileString("Veltrim", "Polling", "25", link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(platform::GetPrivateProfileString("Veltrim", "Polling", "", 256, target), "25");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_EQ(entriesIn(folder), 2u);
}

// What is no regular file is neither read as empty nor replaced: a pipe used to
// hold the write (which reads the file first) until something wrote to it.
TEST(PrivateProfile, NoRegularFileIsReadOrReplaced) {
  for (const test::NonRegularKind kind : test::NonRegularKinds()) {
    SCOPED_TRACE(test::NameOf(kind));
    TempFolder folder;
    const std::string file = folder.file("Veltrim.ini");
    test::NonRegularFile there(kind, file);
    EXPECT_EQ(platform::GetPrivateProfileString("Veltrim", "Polling", "none", 256, file), "none");
    EXPECT_FALSE(platform::WritePrivateProfileString("Veltrim", "Polling", "25", file));
    EXPECT_FALSE(platform::ReplaceFileContent(file, "[Veltrim]\r\n"));
    EXPECT_FALSE(there.ReaderHung());
    EXPECT_TRUE(there.Unchanged());
    EXPECT_EQ(entriesIn(folder), 1u);
  }
}

}  // namespace
}  // namespace veltrim
