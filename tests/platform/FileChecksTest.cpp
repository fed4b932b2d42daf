/*
 * Exercises the platform file helpers against real temporary folders, with recorder doubles in
 * place of message boxes, the shell and the end of the program. RequireFile and CheckFileAccess
 * get a fatal handler built from an EndRecorder and a MessageRecorder. When a check fails, the
 * tests expect one recorded box and then test::ProgramEnded thrown, so the box can be inspected
 * after the throw. ReadRegularFile returns a FileContent whose outcome tells a full read from a
 * refusal. GetSystemFolder is checked with and without its environment variable, and OpenWithShell
 * is checked against each kind of shell answer.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileChecks.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::platform {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

TEST(RequireFile, AFileOrAFolderIsEnough) {
  test::TempFolder folder;
  test::TempFolder::write(folder.file("sound.cfg"), "1");
  test::MessageRecorder messages;
  test::EndRecorder end;
  // A regular file and a folder both count as present, so neither call records a box or an end.
  RequireFile(folder.file("sound.cfg"), end.fatalHandler(messages));
  RequireFile(folder.path(), end.fatalHandler(messages));
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(end.ends, 0);
}

TEST(RequireFile, NothingThereEndsTheProgramAfterItsMessage) {
  test::TempFolder folder;
  // No folder on this path was ever created, so nothing exists at any level.
  const std::string missing = folder.file("Cockpits/Default/sound.cfg");
  test::MessageRecorder messages;
  test::EndRecorder end;
  EXPECT_THROW(RequireFile(missing, end.fatalHandler(messages)), test::ProgramEnded);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, missing + " not found");
  EXPECT_EQ(messages.boxes[0].title, "File error");
  EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::Ok);
}

TEST(RequireFile, ADanglingLinkIsNothing) {
  test::TempFolder folder;
  // The link itself exists but points at a name never written, so following it finds nothing.
  std::filesystem::create_symlink(folder.file("gone"), folder.file("link"));
  test::MessageRecorder messages;
  test::EndRecorder end;
  EXPECT_THROW(RequireFile(folder.file("link"), end.fatalHandler(messages)), test::ProgramEnded);
}

TEST(CheckFileAccess, AWritableFolderPassesAndKeepsNoTestFile) {
  test::TempFolder folder;
  // A leftover test.txt is there before the check, and nothing of that name may remain afterwards.
  test::TempFolder::write(folder.file("test.txt"), "left over");
  test::MessageRecorder messages;
  test::EndRecorder end;
  CheckFileAccess(folder.path(), end.fatalHandler(messages));
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(end.ends, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("test.txt")));
}

// A "test.txt" that links elsewhere is taken away, and what it points at stays.
TEST(CheckFileAccess, ALinkNamedLikeTheTestFileIsNotFollowed) {
  test::TempFolder folder;
  test::TempFolder elsewhere;
  const std::string target = elsewhere.file("precious.txt");
  test::TempFolder::write(target, "keep me");
  std::filesystem::create_symlink(target, folder.file("test.txt"));
  test::MessageRecorder messages;
  test::EndRecorder end;
  CheckFileAccess(folder.path(), end.fatalHandler(messages));
  EXPECT_EQ(end.ends, 0);
  EXPECT_EQ(test::TempFolder::read(target), "keep me");
  // symlink_status looks at the link itself rather than its target, so this fails if the link is
  // still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.file("test.txt"))));
}

TEST(CheckFileAccess, AFolderThatCannotBeWrittenEndsTheProgram) {
  test::TempFolder folder;
  test::TempFolder::write(folder.file("plain"), "x");
  // Below a regular file nothing can be created, not even by root.
  const std::string unwritable = folder.file("plain/Veltrim");
  test::MessageRecorder messages;
  test::EndRecorder end;
  EXPECT_THROW(CheckFileAccess(unwritable, end.fatalHandler(messages)), test::ProgramEnded);
  ASSERT_EQ(messages.boxes.size(), 1u);
  // The comparison is exact, so the two spaces after "Couldn't" and the \r\n break must match
  // character for character.
  EXPECT_EQ(messages.boxes[0].text, "Couldn't  write to " + unwritable + "\r\nCheck your file permissions");
  EXPECT_EQ(messages.boxes[0].title, "");  // the program's title
  EXPECT_EQ(messages.boxes[0].icon, MessageIcon::None);
  EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::Ok);
}

TEST(CheckFileAccess, ATestFileThatCannotBeReplacedCountsAsNoWriteAccess) {
  test::TempFolder folder;
  // A folder holding test.txt's name cannot be taken over as a file, so the check must fail and
  // leave the folder alone.
  std::filesystem::create_directory(folder.file("test.txt"));
  test::MessageRecorder messages;
  test::EndRecorder end;
  EXPECT_THROW(CheckFileAccess(folder.path(), end.fatalHandler(messages)), test::ProgramEnded);
  ASSERT_EQ(messages.boxes.size(), 1u);
  // rfind from position 0 tests only the prefix; the path after it is not compared.
  EXPECT_EQ(messages.boxes[0].text.rfind("Couldn't  write to ", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("test.txt")));  // someone else's: kept
}

// Without a bound a file is read whatever its size; with one, a file whose size
// passes it is refused before a byte is read.
TEST(ReadRegularFile, ABoundTakesFilesUpToItAndRefusesLargerOnes) {
  using Outcome = FileContent::Outcome;
  // One file size checked against an optional bound, with the outcome expected.
  struct Case {
    std::optional<std::size_t> maxBytes;
    std::size_t size;
    Outcome outcome;
  };
  // With bound 10, sizes 9 and 10 are read and 11 is refused. Bound 0 takes only an empty file,
  // and no bound reads all 100000 bytes.
  const Case cases[] = {
      {10, 9, Outcome::Read}, {10, 10, Outcome::Read},          {10, 11, Outcome::LargerThanBound},
      {0, 0, Outcome::Read},  {0, 1, Outcome::LargerThanBound}, {std::nullopt, 100000, Outcome::Read},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, bound " + (c.maxBytes ? std::to_string(*c.maxBytes) : "none"));
    const std::string path = folder.file("file");
    const std::string text(c.size, 'x');
    test::TempFolder::write(path, text);
    const FileContent content = ReadRegularFile(path, c.maxBytes);
    EXPECT_EQ(content.outcome, c.outcome);
    // A refused file yields empty text, not a partial read.
    EXPECT_EQ(content.text, c.outcome == Outcome::Read ? text : std::string());
  }
  // problem() gives the wording used in messages for a refusal.
  EXPECT_EQ((FileContent{Outcome::LargerThanBound, {}}.problem()), "is too large");
}

// The files of /proc say they are empty and hold more: as a file that grew after
// its size was looked at, reading stops past the bound.
TEST(ReadRegularFile, AFileHoldingMoreThanItsSizeSaidStopsAtTheBound) {
  const std::string path = "/proc/self/status";
  struct stat info {};
  // The test needs a regular file whose stat size is 0; anything else makes the case impossible,
  // so it skips.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) {
    GTEST_SKIP() << "no /proc file that says it is empty";
  }
  // Size 0 passes the bound of 16, but more than 16 bytes then arrive, so the read ends as
  // GrewWhileRead with no text kept.
  const FileContent bounded = ReadRegularFile(path, 16);
  EXPECT_EQ(bounded.outcome, FileContent::Outcome::GrewWhileRead);
  EXPECT_EQ(bounded.text, "");
  EXPECT_EQ(bounded.problem(), "grew while it was read");
  // Without a bound the same file is read whole, which proves it does hold more than 16 bytes.
  const FileContent whole = ReadRegularFile(path);
  ASSERT_TRUE(whole.read());
  EXPECT_GT(whole.text.size(), 16u);
}

// Saves VELTRIM_SYSTEM_FOLDER before each test and puts it back afterwards, since the tests change
// the process environment.
class SystemFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("VELTRIM_SYSTEM_FOLDER")) saved_ = value;
  }
  void TearDown() override {
    // An unset variable and one set to empty both leave saved_ empty, so in either case the
    // variable ends up unset.
    if (saved_.empty())
      unsetenv("VELTRIM_SYSTEM_FOLDER");
    else
      setenv("VELTRIM_SYSTEM_FOLDER", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

TEST_F(SystemFolderTest, IsWhereTheLoadedCppRuntimeLives) {
  unsetenv("VELTRIM_SYSTEM_FOLDER");
  const std::string folder = GetSystemFolder();
  ASSERT_FALSE(folder.empty());
  // The folder is returned without a trailing slash.
  EXPECT_NE(folder.back(), '/');
  bool holdsRuntime = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Prefix matching also accepts versioned names such as libstdc++.so.6.
    if (entry.path().filename().string().rfind("libstdc++.so", 0) == 0) holdsRuntime = true;
  }
  EXPECT_TRUE(holdsRuntime) << folder;
}

TEST_F(SystemFolderTest, TheEnvironmentCanNameAnotherFolder) {
  setenv("VELTRIM_SYSTEM_FOLDER", "/tmp/fake-system", 1);
  EXPECT_EQ(GetSystemFolder(), "/tmp/fake-system");
  // An empty value is not taken as a folder; the result is some non-empty folder.
  setenv("VELTRIM_SYSTEM_FOLDER", "", 1);
  EXPECT_NE(GetSystemFolder(), "");
}

TEST(OpenWithShell, ReportsWhatTheShellAnswers) {
  const std::string target = "/opt/veltrim/Docs/manual.htm";
  const std::string association = "Veltrim could not find a file association for " + target +
                                  " on your system. You should check that your browser is correctly installed and "
                                  "associated with this type of file.";
  const std::string problem =
      "Problem running your web browser. You should check that your browser is correctly "
      "installed.  (Error ";
  const std::string byHand = "\r\nYou can open it by hand: " + target;
  // Results of 32 and above record no box. 31 gives the association text, and anything lower gives
  // the browser problem with its number; for example, 30 ends in "(Error 30)". Every failure adds
  // the by-hand line.
  const std::pair<int, std::string> cases[] = {
      {42, ""},
      {32, ""},
      {31, association + byHand},
      {30, problem + "30)" + byHand},
      {2, problem + "2)" + byHand},
      {0, problem + "0)" + byHand},
  };
  for (const auto& [result, text] : cases) {
    test::ShellRecorder shell;
    shell.result = result;
    test::MessageRecorder messages;
    OpenWithShell(shell, messages, target);
    // The shell is asked once with the target, whatever it answers.
    EXPECT_EQ(shell.targets, std::vector<std::string>{target});
    if (text.empty()) {
      EXPECT_TRUE(messages.boxes.empty()) << result;
      continue;
    }
    ASSERT_EQ(messages.boxes.size(), 1u) << result;
    EXPECT_EQ(messages.boxes[0].text, text);
    EXPECT_EQ(messages.boxes[0].title, "Browser Unavailable");
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
  }
}

}  // namespace
}  // namespace veltrim::platform
