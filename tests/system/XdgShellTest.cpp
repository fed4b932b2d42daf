/*
 * Tests that XdgShell::openDocument runs whichever "xdg-open" comes first on PATH, with the target
 * as its only argument, and turns how that opener ends into a platform shell result number. SetUp
 * puts a temporary bin folder at the front of PATH, and TearDown puts back the saved PATH. opener
 * writes an executable shell script into that folder, and record names a file in a second folder
 * where a script can write what it was given. Each test writes its script before it builds an
 * XdgShell and calls openDocument.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/fixtures/TempFolder.h"
#include "system/XdgShell.h"

namespace veltrim::system {
namespace {

// Puts a stand-in "xdg-open" (a shell script body) first on PATH for one test.
class XdgShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    setenv("PATH", (bin_.path() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // The body goes after a /bin/sh line, and mode 0755 lets a PATH search run it. Each call
  // overwrites the same file, which the verdict table relies on when it swaps scripts inside one
  // test.
  void opener(const std::string& body) {
    const std::string path = bin_.file("xdg-open");
    test::TempFolder::write(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }
  // PATH holding only a folder without any opener.
  void noOpenerAtAll() { setenv("PATH", bin_.path().c_str(), 1); }
  std::string record() const { return work_.file("args"); }

  test::TempFolder bin_;
  test::TempFolder work_;

 private:
  std::string savedPath_;
};

TEST_F(XdgShellTest, TheTargetIsOneArgumentNeverACommand) {
  // The script writes its argument count and its first argument, split by "|". So "1|" plus the
  // exact target shows that the space, semicolon, ampersand and $(id) all reached it as one
  // unexpanded word, and the missing pwned file shows the touch never ran.
  opener("printf '%s|%s' \"$#\" \"$1\" > '" + record() + "'");
  XdgShell shell;
  const std::string target = "http://example.invalid/a b;touch " + work_.file("pwned") + "&x=$(id)";
  EXPECT_EQ(shell.openDocument(target), platform::kShellLaunched);
  EXPECT_EQ(test::TempFolder::read(record()), "1|" + target);
  EXPECT_FALSE(std::filesystem::exists(work_.file("pwned")));
}

TEST_F(XdgShellTest, ATargetLookingLikeAnOptionIsPassedAsAPath) {
  // The target comes in as "./--version", so a target that starts with a dash is given a prefix
  // and read as a relative path, not as an option to the opener.
  opener("printf '%s' \"$1\" > '" + record() + "'");
  XdgShell shell;
  EXPECT_EQ(shell.openDocument("--version"), platform::kShellLaunched);
  EXPECT_EQ(test::TempFolder::read(record()), "./--version");
}

// Exits 1 and 2 both mean file not found. Exit 4 is split by its stderr text: the no-application
// message gives no association, and any other text gives open failed. A script killed by a signal
// also counts as open failed.
TEST_F(XdgShellTest, OpenerVerdictsBecomeShellNumbers) {
  const struct {
    const char* body;
    int result;
  } cases[] = {
      {"exit 0", platform::kShellLaunched},
      {"exit 2", platform::kShellFileNotFound},
      {"exit 1", platform::kShellFileNotFound},
      {"exit 3", platform::kShellNoAssociation},
      {"echo 'gio: file:///x.qqq: No application is registered as handling this file' >&2; exit 4",
       platform::kShellNoAssociation},
      {"echo 'gio: launch failed' >&2; exit 4", platform::kShellOpenFailed},
      {"exit 5", platform::kShellAccessDenied},
      {"kill -9 $$", platform::kShellOpenFailed},
  };
  for (const auto& c : cases) {
    opener(c.body);
    XdgShell shell;
    const int result = shell.openDocument("/tmp/manual.htm");
    EXPECT_EQ(result, c.result) << c.body;
    // Ties the order of the numbers: a result at or below kShellNoAssociation passes only when the
    // expected result is also at or below it.
    EXPECT_TRUE(result > platform::kShellNoAssociation || c.result <= platform::kShellNoAssociation);
  }
}

// With PATH holding only the empty bin folder, no opener is found, and that is reported as no
// association rather than as a failed open.
TEST_F(XdgShellTest, NoOpenerInstalledMeansNoAssociation) {
  noOpenerAtAll();
  XdgShell shell;
  EXPECT_EQ(shell.openDocument("/tmp/manual.htm"), platform::kShellNoAssociation);
}

TEST_F(XdgShellTest, AnOpenerStillRunningHasLaunchedItsProgram) {
  // The script writes its pid and then execs sleep, so the recorded pid is the opener that is
  // still running. Because it is still running when the 300 ms given to XdgShell end, it counts as
  // launched, and the test then kills it by that pid.
  opener("echo $$ > '" + record() + "'; exec sleep 30");
  XdgShell shell(std::chrono::milliseconds(300));
  EXPECT_EQ(shell.openDocument("/tmp/manual.htm"), platform::kShellLaunched);
  const std::string pid = test::TempFolder::read(record());
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGKILL);
}

}  // namespace
}  // namespace veltrim::system
