/*
 * Tests ReadyFile: building one writes nothing, write puts the process id and any extra fields on
 * one line, and the destructor removes the file it wrote.
 */
#include "ReadyFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/fixtures/TempFolder.h"

namespace veltrim::tools {
namespace {

namespace fs = std::filesystem;

TEST(ReadyFile, HoldsTheProcessIdWhileTheToolServesAndGoesAtItsEnd) {
  test::TempFolder folder;
  const std::string pid = std::to_string(getpid());
  // Empty fields give just "pid\n", while "8470" gives "pid 8470\n", with one space between the
  // two.
  for (const auto& [fields, line] : {std::pair{"", pid + "\n"}, std::pair{"8470", pid + " 8470\n"}}) {
    const std::string path = folder.file("ready");
    {
      ReadyFile ready(path);
      EXPECT_FALSE(fs::exists(path)) << "nothing before it is written";
      ASSERT_TRUE(ready.write(fields));
      EXPECT_EQ(test::TempFolder::read(path), line);
    }
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(ReadyFile, OneThatCannotBeWrittenFailsAndRemovesNothing) {
  test::TempFolder folder;
  const std::string blocked = folder.file("blocked");  // a folder in the file's place
  fs::create_directory(blocked);
  {
    ReadyFile ready(blocked);
    EXPECT_FALSE(ready.write());
  }
  // When a folder stands where the file should go, write fails and the destructor leaves that
  // folder in place.
  EXPECT_TRUE(fs::is_directory(blocked));
  {
    ReadyFile ready(folder.file("missing/ready"));
    EXPECT_FALSE(ready.write());
  }

  // An empty path makes write report success without writing anything.
  ReadyFile none("");
  EXPECT_TRUE(none.write()) << "without a path there is nothing to write";
}

}  // namespace
}  // namespace veltrim::tools
