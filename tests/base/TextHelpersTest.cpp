/*
 * Tests the text helpers of base. GetNext, GetNextOrEmpty and SplitNextToken cut the first field
 * off a line and leave the rest in it. FilterNumericText returns the text when its characters fit
 * the allowed form and empty otherwise, and FileNameFromPath takes the part after the last slash.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"

namespace veltrim::base {
namespace {

// The three splitters differ only when no separator is found: GetNext and SplitNextToken return
// the whole line and GetNextOrEmpty returns empty, with the line left unchanged in both cases. An
// empty separator counts as not found.
TEST(GetNext, CutsTheFirstFieldOrLeavesTheLine) {
  const struct {
    const char* line;
    const char* sep;
    const char* field;      // GetNext
    const char* orEmpty;    // GetNextOrEmpty
    const char* lineAfter;  // the same for both
  } cases[] = {
      {"a,b", ",", "a", "a", "b"},
      {"b", ",", "b", "", "b"},
      {"", ",", "", "", ""},
      {",b", ",", "", "", "b"},
      {"a,", ",", "a", "a", ""},
      {"a,b,c", ",", "a", "a", "b,c"},
      {"A 12 0,5 ", " ", "A", "A", "12 0,5 "},
      {"a,b", "", "a,b", "", "a,b"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(GetNext(line, c.sep), c.field) << c.line;
    EXPECT_EQ(line, c.lineAfter) << c.line;
    line = c.line;
    EXPECT_EQ(GetNextOrEmpty(line, c.sep), c.orEmpty) << c.line;
    EXPECT_EQ(line, c.lineAfter) << c.line;
    line = c.line;
    EXPECT_EQ(SplitNextToken(line, c.sep), c.field) << c.line;
    EXPECT_EQ(line, c.lineAfter) << c.line;
  }
}

// The separator's position must fit 16 bits: at character 32767 the split works, at 32768 it
// throws Overflow-type RuntimeError and leaves the line untouched. Without any separator there is
// no limit, and all 40000 characters come back.
TEST(GetNext, ASeparatorBeyondThe32767thCharacterOverflows) {
  std::string line = std::string(32766, 'x') + ",rest";  // separator at 32767
  EXPECT_EQ(GetNext(line, ",").size(), 32766u);
  EXPECT_EQ(line, "rest");

  line = std::string(32767, 'x') + ",rest";  // separator at 32768
  const std::string before = line;
  EXPECT_THROW(GetNextOrEmpty(line, ","), num::RuntimeError);
  EXPECT_EQ(line, before);
  std::string noSeparator(40000, 'x');
  EXPECT_EQ(GetNext(noSeparator, ",").size(), 40000u);
}

// In these rows, decimals 0 allows one point, 1 allows none, and 2 or -1 allow any number of
// points. negative 0 forbids a minus, while 1 and -1 allow it only at the start ("1-2" fails).
// Empty text gives "0", and spaces, commas, exponents and a leading point fail.
TEST(FilterNumericText, KeepsOnlyTheAllowedForms) {
  const struct {
    const char* text;
    std::int16_t decimals, negative;
    const char* result;
  } cases[] = {
      {"12.5", 0, 0, "12.5"},   {"12.5.1", 0, 0, ""},  {"12.5", 1, 0, ""}, {"125", 1, 0, "125"},
      {"1.2.3", 2, 0, "1.2.3"}, {"1..", -1, 0, "1.."}, {"-3", 0, 0, ""},   {"-3", 0, 1, "-3"},
      {"-3", 0, -1, "-3"},      {"-", 0, 1, "-"},      {"", 0, 0, "0"},    {"", 1, 1, "0"},
      {".5", 0, 0, ""},         {"1-2", 0, 1, ""},     {" 1", 0, 0, ""},   {"1,5", 0, 0, ""},
      {"1e3", 2, 0, ""},        {"007", 1, 0, "007"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterNumericText(c.text, c.decimals, c.negative), c.result)
        << '"' << c.text << "\" decimals " << c.decimals << " negative " << c.negative;
  }
}

// Only "/" separates the name from the path; a backslash is kept as part of the name.
TEST(FileNameFromPath, TakesTheTextAfterTheLastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/veltrim/Docs/manual.htm", "manual.htm"},
      {"manual.htm", "manual.htm"},
      {"/opt/veltrim/Cockpits/", ""},
      {"/", ""},
      {"", ""},
      {"a\\b.txt", "a\\b.txt"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(FileNameFromPath(path), name) << path;
}

}  // namespace
}  // namespace veltrim::base
