/*
 * Tests ParseToolOptions, which reads the start options that tools share (--ready-file, --parent,
 * and --help or -h) into StartOptionFields, and passes the word after each ValueOption to that
 * option's callback. The parse helper builds argv with "tool" first and calls one of two
 * overloads. One takes no operands, so any word that is not an option is an error. The other
 * stores the index of the first word that is not an option.
 */
#include "ToolOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltrim::tools {
namespace {

// operand starts at -1 and is left there by the overload that takes no operands.
struct Parsed {
  bool ok = false;
  std::string error;
  std::string readyFile;
  std::optional<long> parentPid;
  bool help = false;
  std::string name;  // the tool's own option
  int operand = -1;
};

// Parses words after the program's name, with one own option "--name" that
// refuses the value "bad".
Parsed parse(const std::vector<const char*>& given, bool takesOperand) {
  std::vector<std::string> words{"tool"};
  words.insert(words.end(), given.begin(), given.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  Parsed parsed;
  // The callback stores the value even when it refuses it, so "bad" ends up in name while parsing
  // fails with the error text the callback wrote.
  const ValueOption own[] = {{"--name", [&parsed](std::string_view value, std::string& error) {
                                if (value == "bad") error = "bad name";
                                parsed.name = value;
                                return value != "bad";
                              }}};
  const StartOptionFields fields{parsed.readyFile, parsed.parentPid, parsed.help};
  const int argc = static_cast<int>(argv.size());
  parsed.ok = takesOperand ? ParseToolOptions(argc, argv.data(), fields, own, parsed.operand, parsed.error)
                           : ParseToolOptions(argc, argv.data(), fields, own, parsed.error);
  return parsed;
}

// --parent accepts 1 up to 2147483647, the largest 32-bit int. Zero, negatives, trailing
// characters, 2147483648 and an empty word all give the same error. An error stops parsing but
// keeps fields already set, as "r" shows. "--ready" is not taken as a prefix of --ready-file.
TEST(ToolOptions, StartOptionsOwnOptionsAndTheirErrors) {
  const struct {
    std::vector<const char*> words;
    const char* error;  // "" when the command line is good
    const char* readyFile;
    std::optional<long> parentPid;
    bool help;
    const char* name;
  } cases[] = {
      {{}, "", "", std::nullopt, false, ""},
      {{"--ready-file", "/tmp/r", "--parent", "4321"}, "", "/tmp/r", 4321, false, ""},
      {{"--name", "x", "-h", "--ready-file", "-"}, "", "-", std::nullopt, true, "x"},
      {{"--help", "--parent", "2147483647"}, "", "", 2147483647, true, ""},
      {{"--parent", "0"}, "--parent takes a process id", "", std::nullopt, false, ""},
      {{"--parent", "-5"}, "--parent takes a process id", "", std::nullopt, false, ""},
      {{"--parent", "12x"}, "--parent takes a process id", "", std::nullopt, false, ""},
      {{"--parent", "2147483648"}, "--parent takes a process id", "", std::nullopt, false, ""},
      {{"--parent", ""}, "--parent takes a process id", "", std::nullopt, false, ""},
      {{"--ready-file"}, "missing value after --ready-file", "", std::nullopt, false, ""},
      {{"--ready-file", "r", "--parent"}, "missing value after --parent", "r", std::nullopt, false, ""},
      {{"--name"}, "missing value after --name", "", std::nullopt, false, ""},
      // An unknown option is named as such, whether or not a word follows it.
      {{"--port"}, "unknown option: --port", "", std::nullopt, false, ""},
      {{"--port", "8470"}, "unknown option: --port", "", std::nullopt, false, ""},
      {{"--ready"}, "unknown option: --ready", "", std::nullopt, false, ""},
      {{"-x"}, "unknown option: -x", "", std::nullopt, false, ""},
      {{"--name", "bad"}, "bad name", "", std::nullopt, false, "bad"},
      // A tool without operands takes no other words.
      {{"--ready-file", "r", "ctl", "status"}, "unknown option: ctl", "r", std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.words, false);
    const std::string line = ::testing::PrintToString(c.words);
    // ok has to be true exactly when the case expects no error text.
    EXPECT_EQ(parsed.ok, std::string(c.error).empty()) << line;
    EXPECT_EQ(parsed.error, c.error) << line;
    EXPECT_EQ(parsed.readyFile, c.readyFile) << line;
    EXPECT_EQ(parsed.parentPid, c.parentPid) << line;
    EXPECT_EQ(parsed.help, c.help) << line;
    EXPECT_EQ(parsed.name, c.name) << line;
  }
}

// In the first call, the word after --name is its value and not the operand. Counting tool=0,
// --name=1, ctl=2, --parent=3, 7=4, the second "ctl" is at 5. The --help after it is left for the
// tool and is not read.
TEST(ToolOptions, TheFirstWordThatIsNoOptionEndsThemAndOnlyAnOptionTakesTheWordAfterIt) {
  Parsed parsed = parse({"--name", "ctl", "--parent", "7", "ctl", "--help"}, true);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.name, "ctl");
  EXPECT_EQ(parsed.parentPid, 7);
  EXPECT_EQ(parsed.operand, 5);
  EXPECT_FALSE(parsed.help) << "the words after the operand are the tool's";

  // For "tool --ready-file r" the operand index is 3, which is argc.
  parsed = parse({"--ready-file", "r"}, true);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.operand, 3) << "no operand: argc";
}

}  // namespace
}  // namespace veltrim::tools
