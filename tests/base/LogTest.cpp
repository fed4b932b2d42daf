/*
 * Exercises the log helpers against a temporary program folder: SetUp points the program folder at
 * it and TearDown resets it to empty, which makes ProgramFolder fall back to the executable's
 * folder. Entries are appended as raw bytes plus CRLF, WriteLogIfEnabled consults a LogSwitch,
 * DeleteLog removes the file, and a location that cannot hold a file makes all three do nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "base/StatusSink.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::base {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramFolder(folder.path()); }
  void TearDown() override { SetProgramFolder(""); }
  std::string log() const { return test::TempFolder::read(folder.file("log.txt")); }

  test::TempFolder folder;
  // A fresh LogSwitch for each test; the second test shows it starts with logging off.
  LogSwitch logging;
};

TEST_F(LogTest, EachEntryIsItsBytesAndCrLfAppendedToTheFile) {
  EXPECT_EQ(LogFilePath(), folder.file("log.txt"));
  WriteLog("Checking system files...");
  // A non-ASCII byte is written unchanged, with no encoding conversion.
  WriteLog("Caf\xe9 1,5");
  WriteLog("");
  EXPECT_EQ(log(), "Checking system files...\r\nCaf\xe9 1,5\r\n\r\n");
}

TEST_F(LogTest, SwitchingLoggingOnMidRunLogsOnlyWhatFollows) {
  WriteLogIfEnabled(logging, "before");
  WriteLog("always");
  logging.SetLoggingEnabled(true);
  WriteLogIfEnabled(logging, "after");
  logging.SetLoggingEnabled(false);
  WriteLogIfEnabled(logging, "off again");
  EXPECT_EQ(log(), "always\r\nafter\r\n");
}

TEST_F(LogTest, DeleteLogStartsAFreshRun) {
  WriteLog("old run");
  DeleteLog();
  EXPECT_FALSE(std::filesystem::exists(folder.file("log.txt")));
  DeleteLog();  // nothing there: no harm
  WriteLog("new run");
  EXPECT_EQ(log(), "new run\r\n");
}

TEST_F(LogTest, ALogThatCannotBeWrittenIsIgnored) {
  test::TempFolder::write(folder.file("plain"), "x");
  SetProgramFolder(folder.file("plain"));  // a "folder" that is a file: no log can exist in it
  WriteLog("lost");
  logging.SetLoggingEnabled(true);
  WriteLogIfEnabled(logging, "lost too");
  DeleteLog();
  EXPECT_EQ(test::TempFolder::read(folder.file("plain")), "x");
}

TEST(ProgramFolderTest, IsTheExecutablesFolderUnlessSet) {
  SetProgramFolder("");
  // The test binary's presence in the returned folder shows the fallback to the executable's
  // folder.
  EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "/test_base")) << ProgramFolder();
  SetProgramFolder("/some/where/");
  // A trailing slash is dropped, yet the root "/" is kept as it is.
  EXPECT_EQ(ProgramFolder(), "/some/where");
  SetProgramFolder("/");
  EXPECT_EQ(ProgramFolder(), "/");
  SetProgramFolder("");
  EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "/test_base"));
}

}  // namespace
}  // namespace veltrim::base
