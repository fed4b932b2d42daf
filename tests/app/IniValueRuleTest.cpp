/*
 * Checks how SettingsStore reads and writes single values of the settings file, how IniToInteger
 * and IniToBoolean convert what was read, and how the platform's private-profile functions find
 * and rewrite sections and keys. Each test writes its file into a fresh TempFolder, so no test
 * sees another's file. Reads go through readBack, which takes a decimal separator and returns the
 * IniValue that SettingsStore fills. That value is either a number or a text, and the tests check
 * the kind first and only then the value.
 */
#include <gtest/gtest.h>

#include "app/SettingsStore.h"
#include "base/NumericRules.h"
#include "platform/PrivateProfile.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

// The regional decimal separators the tests hand in.
const std::string kPoint = ".";
// Under this separator the '.' numbers a file holds must still read as numbers, as
// PointNumbersUnderACommaSetting checks.
const std::string kComma = ",";

// A new SettingsStore for each read, so a value is judged only under the separator passed; the
// section is always "Veltrim".
IniValue readBack(const std::string& file, const std::string& key, const std::string& separator = kPoint) {
  IniValue value;
  SettingsStore(separator).ReadIniValue("Veltrim", key, file, value);
  return value;
}

// Whole, negative and padded values read as numbers. A leading point, a second point, a boolean
// word or a plain word stay text, and a missing key gives empty text.
TEST(IniValueRule, NumbersAndTexts) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  TempFolder::write(file,
                    "[Veltrim]\r\nWhole=12\r\nNegative=-3.5\r\nHalf=.5\r\nTwoPoints=1.2.3\r\nFlag=True\r\n"
                    "Padded=  20  \r\nWord=abc\r\n");

  struct Case {
    const char* key;
    bool number;
    double asNumber;
    const char* asText;
  };
  // Half shows that ".5" is text even under '.', so a number needs a digit before its point;
  // Padded reads as 20 despite the spaces around it.
  for (const Case& c : {Case{"Whole", true, 12, ""}, Case{"Negative", true, -3.5, ""}, Case{"Half", false, 0, ".5"},
                        Case{"TwoPoints", false, 0, "1.2.3"}, Case{"Flag", false, 0, "True"},
                        Case{"Padded", true, 20, ""}, Case{"Word", false, 0, "abc"}, Case{"Missing", false, 0, ""}}) {
    SCOPED_TRACE(c.key);
    const IniValue value = readBack(file, c.key, kPoint);
    // ASSERT stops at the first wrong kind, before the accessor for the other kind is called.
    ASSERT_EQ(value.isNumber(), c.number);
    if (c.number) {
      EXPECT_EQ(value.asNumber(), c.asNumber);
    } else {
      EXPECT_EQ(value.asText(), c.asText);
    }
  }
}

// A settings file written with "." reads the same under a regional "," setting;
// a regional number is read with "." up to where it stops being one.
TEST(IniValueRule, PointNumbersUnderACommaSetting) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  // Regional=1,5 under ',' reads as 1.0: the value is read with '.' and stops at the comma.
  TempFolder::write(file, "[Veltrim]\r\nPolling=20.5\r\nNegative=-3.5\r\nRegional=1,5\r\nHalf=.5\r\n");
  for (const auto& [key, number] :
       {std::pair{"Polling", 20.5}, std::pair{"Negative", -3.5}, std::pair{"Regional", 1.0}}) {
    SCOPED_TRACE(key);
    const IniValue value = readBack(file, key, kComma);
    ASSERT_TRUE(value.isNumber());
    EXPECT_EQ(value.asNumber(), number);
  }
  // ".5" stays text under ',' just as it does under '.'.
  EXPECT_FALSE(readBack(file, "Half", kComma).isNumber());
  // 20.5 gives 20, because IniToInteger rounds half to even, as
  // IntegersRoundHalfToEvenAndRejectNonNumbers shows.
  EXPECT_EQ(IniToInteger(readBack(file, "Polling", kComma), kComma), 20);
}

// A 300-character value comes back cut to its first 255 characters.
TEST(IniValueRule, ReadsAtMost255Characters) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  TempFolder::write(file, "[Veltrim]\r\nLong=" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(readBack(file, "Long").asText(), std::string(255, 'x'));
}

// Neither a missing file nor a file holding only another section is an error: the key reads as
// empty text in both cases.
TEST(IniValueRule, MissingFileSectionOrKeyIsEmptyText) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  EXPECT_EQ(readBack(file, "Joysticks").asText(), "");
  TempFolder::write(file, "[Other]\r\nJoysticks=4\r\n");
  EXPECT_EQ(readBack(file, "Joysticks").asText(), "");
}

// Under a ',' store, a double is written with '.', a bool is written as True or False, and a
// string that reads as a number under ',' is rewritten with '.'. Other text is written as it
// stands. The keys appear in the order of the calls.
TEST(IniValueRule, WritesPointsAndBooleanWords) {
  const SettingsStore store(kComma);
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  store.WriteIniValue("Veltrim", "Real", 20.5, file);
  store.WriteIniValue("Veltrim", "Whole", std::int16_t{7}, file);
  store.WriteIniValue("Veltrim", "On", true, file);
  store.WriteIniValue("Veltrim", "Off", false, file);
  store.WriteIniValue("Veltrim", "NumericText", std::string("1,25"), file);
  store.WriteIniValue("Veltrim", "Text", "a,b", file);
  EXPECT_EQ(TempFolder::read(file),
            "[Veltrim]\r\nReal=20.5\r\nWhole=7\r\nOn=True\r\nOff=False\r\nNumericText=1.25\r\nText=a,b\r\n");
}

// Half to even: 20.5 gives 20 and 21.5 gives 22. Empty text, a word and 40000 each throw
// num::RuntimeError.
TEST(IniConversions, IntegersRoundHalfToEvenAndRejectNonNumbers) {
  EXPECT_EQ(IniToInteger(IniValue::number(20.5), kPoint), 20);
  EXPECT_EQ(IniToInteger(IniValue::number(21.5), kPoint), 22);
  EXPECT_THROW(IniToInteger(IniValue::text(""), kPoint), num::RuntimeError);
  EXPECT_THROW(IniToInteger(IniValue::text("abc"), kPoint), num::RuntimeError);
  EXPECT_THROW(IniToInteger(IniValue::number(40000), kPoint), num::RuntimeError);
}

// The words are accepted in any case, 0 is false and -1 is true; other text, including empty text,
// throws.
TEST(IniConversions, Booleans) {
  EXPECT_TRUE(IniToBoolean(IniValue::text("True"), kPoint));
  EXPECT_FALSE(IniToBoolean(IniValue::text("false"), kPoint));
  EXPECT_FALSE(IniToBoolean(IniValue::number(0), kPoint));
  EXPECT_TRUE(IniToBoolean(IniValue::number(-1), kPoint));
  EXPECT_THROW(IniToBoolean(IniValue::text("maybe"), kPoint), num::RuntimeError);
  EXPECT_THROW(IniToBoolean(IniValue::text(""), kPoint), num::RuntimeError);
}

// Section and key names match regardless of case, and the spaces inside the brackets and around
// '=' are dropped. The quotes around "True" are removed. A key looked up in another section gives
// the default.
TEST(PrivateProfile, FindsSectionsAndKeysWhateverTheirCase) {
  TempFolder folder;
  const std::string file = folder.file("a.ini");
  TempFolder::write(file, "[ veltrim ]\nPOLLING = 25\n[Server]\nTracking=\"True\"\n");
  EXPECT_EQ(platform::GetPrivateProfileString("Veltrim", "polling", "", 256, file), "25");
  EXPECT_EQ(platform::GetPrivateProfileString("SERVER", "tracking", "", 256, file), "True");
  EXPECT_EQ(platform::GetPrivateProfileString("Server", "Polling", "none", 256, file), "none");
}

// Only the value changes, and the key keeps the spelling the caller gave (JOYSTICKS). A new key
// goes after the section's last key but before its blank line, and a new section goes at the end.
// The comment line and unknown lines stay as they are.
TEST(PrivateProfile, WriteChangesOnlyItsOwnLine) {
  TempFolder folder;
  const std::string file = folder.file("a.ini");
  const std::string before =
      "; kept as it is\r\n[Veltrim]\r\nJoysticks=2\r\nUnknown = stays\r\n\r\n[Server]\r\nTracking=False\r\n";
  TempFolder::write(file, before);

  ASSERT_TRUE(platform::WritePrivateProfileString("veltrim", "JOYSTICKS", "4", file));
  ASSERT_TRUE(platform::WritePrivateProfileString("Veltrim", "Polling", "20", file));
  ASSERT_TRUE(platform::WritePrivateProfileString("Extra", "Key", "1", file));
  EXPECT_EQ(TempFolder::read(file),
            "; kept as it is\r\n[Veltrim]\r\nJOYSTICKS=4\r\nUnknown = stays\r\nPolling=20\r\n\r\n"
            "[Server]\r\nTracking=False\r\n[Extra]\r\nKey=1\r\n");
}

// A missing file is created, holding just the section and the key.
TEST(PrivateProfile, WriteCreatesTheFile) {
  TempFolder folder;
  const std::string file = folder.file("new.ini");
  ASSERT_TRUE(platform::WritePrivateProfileString("Server", "Tracking", "True", file));
  EXPECT_EQ(TempFolder::read(file), "[Server]\r\nTracking=True\r\n");
}

// A failed write is reported as false, not as an exception.
TEST(PrivateProfile, WriteIntoAFolderThatDoesNotExistFails) {
  EXPECT_FALSE(platform::WritePrivateProfileString("A", "B", "C", "/nonexistent-folder/x.ini"));
}

}  // namespace
}  // namespace veltrim::app
