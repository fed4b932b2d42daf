/*
 * Tests ToolMain, which parses argv into an Options with the given parse function and then runs
 * the body. The table shows each path. A parse error prints "tool: <error>" and then the usage to
 * stderr, with status 2. Help prints the usage to stdout with status 0 and skips the body, even
 * when --fail is also given. An exception from the body prints "tool: <what>" to stderr and
 * returns the status passed in, 3. Otherwise the body's own return value, 7, becomes the status.
 */
#include "ToolMain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace veltrim::tools {
namespace {

struct Options {
  bool help = false;
  bool failing = false;
};

// Takes only --help and --fail. Any other word stops the loop and returns false with an error that
// names the word.
bool parse(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help") {
      options.help = true;
    } else if (word == "--fail") {
      options.failing = true;
    } else {
      error = "unknown option: " + word;
      return false;
    }
  }
  return true;
}

TEST(ToolMain, ABadCommandLineHelpARunAndAFailingRun) {
  const struct {
    std::vector<const char*> words;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{}, 7, "ran\n", ""},
      {{"--what"}, 2, "", "tool: unknown option: --what\nusage: tool\n"},
      {{"--help", "--fail"}, 0, "usage: tool\n", ""},
      {{"--fail"}, 3, "", "tool: no way\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"tool"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    // The pointers from word.data() stay valid because words is not resized after this loop.
    for (std::string& word : words) argv.push_back(word.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status =
        ToolMain({"tool", "usage: tool\n", 3}, static_cast<int>(argv.size()), argv.data(), parse, [](Options& options) {
          if (options.failing) throw std::runtime_error("no way");
          std::printf("ran\n");
          return 7;
        });
    // Flushes stdout so the body's printf output is in the capture before it is read.
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = ::testing::PrintToString(c.words);
    EXPECT_EQ(status, c.status) << line;
    EXPECT_EQ(out, c.out) << line;
    EXPECT_EQ(err, c.err) << line;
  }
}

}  // namespace
}  // namespace veltrim::tools
