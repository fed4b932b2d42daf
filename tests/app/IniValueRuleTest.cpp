#include <gtest/gtest.h>

#include "app/SettingsStore.h"
#include "base/NumericRules.h"
#include "platform/PrivateProfile.h"
#include "support/TempFolder.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

// Puts a regional decimal separator in place for one test.
class RegionalSeparator {
 public:
  explicit RegionalSeparator(std::string separator) : previous_(num::regionalDecimalSeparator()) {
    num::setRegionalDecimalSeparator(std::move(separator));
  }
  ~RegionalSeparator() { num::setRegionalDecimalSeparator(previous_); }

 private:
  std::string previous_;
};

IniValue readBack(const std::string& file, const std::string& key) {
  IniValue value;
  SettingsStore().ReadIniValue("Veltrim", key, file, value);
  return value;
}

TEST(IniValueRule, NumbersAndTexts) {
  RegionalSeparator point(".");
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
  for (const Case& c : {Case{"Whole", true, 12, ""}, Case{"Negative", true, -3.5, ""}, Case{"Half", false, 0, ".5"},
                        Case{"TwoPoints", false, 0, "1.2.3"}, Case{"Flag", false, 0, "True"},
                        Case{"Padded", true, 20, ""}, Case{"Word", false, 0, "abc"}, Case{"Missing", false, 0, ""}}) {
    SCOPED_TRACE(c.key);
    const IniValue value = readBack(file, c.key);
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
  RegionalSeparator comma(",");
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  TempFolder::write(file, "[Veltrim]\r\nPolling=20.5\r\nNegative=-3.5\r\nRegional=1,5\r\nHalf=.5\r\n");
  for (const auto& [key, number] :
       {std::pair{"Polling", 20.5}, std::pair{"Negative", -3.5}, std::pair{"Regional", 1.0}}) {
    SCOPED_TRACE(key);
    const IniValue value = readBack(file, key);
    ASSERT_TRUE(value.isNumber());
    EXPECT_EQ(value.asNumber(), number);
  }
  EXPECT_FALSE(readBack(file, "Half").isNumber());
  EXPECT_EQ(IniToInteger(readBack(file, "Polling")), 20);
}

TEST(IniValueRule, ReadsAtMost255Characters) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  TempFolder::write(file, "[Veltrim]\r\nLong=" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(readBack(file, "Long").asText(), std::string(255, 'x'));
}

TEST(IniValueRule, MissingFileSectionOrKeyIsEmptyText) {
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  EXPECT_EQ(readBack(file, "Joysticks").asText(), "");
  TempFolder::write(file, "[Other]\r\nJoysticks=4\r\n");
  EXPECT_EQ(readBack(file, "Joysticks").asText(), "");
}

TEST(IniValueRule, WritesPointsAndBooleanWords) {
  RegionalSeparator comma(",");
  TempFolder folder;
  const std::string file = folder.file("Veltrim.ini");
  SettingsStore().WriteIniValue("Veltrim", "Real", 20.5, file);
  SettingsStore().WriteIniValue("Veltrim", "Whole", std::int16_t{7}, file);
  SettingsStore().WriteIniValue("Veltrim", "On", true, file);
  SettingsStore().WriteIniValue("Veltrim", "Off", false, file);
  SettingsStore().WriteIniValue("Veltrim", "NumericText", std::string("1,25"), file);
  SettingsStore().WriteIniValue("Veltrim", "Text", "a,b", file);
  EXPECT_EQ(TempFolder::read(file),
            "[Veltrim]\r\nReal=20.5\r\nWhole=7\r\nOn=True\r\nOff=False\r\nNumericText=1.25\r\nText=a,b\r\n");
}

TEST(IniConversions, IntegersRoundHalfToEvenAndRejectNonNumbers) {
  EXPECT_EQ(IniToInteger(IniValue::number(20.5)), 20);
  EXPECT_EQ(IniToInteger(IniValue::number(21.5)), 22);
  EXPECT_THROW(IniToInteger(IniValue::text("")), num::RuntimeError);
  EXPECT_THROW(IniToInteger(IniValue::text("abc")), num::RuntimeError);
  EXPECT_THROW(IniToInteger(IniValue::number(40000)), num::RuntimeError);
}

TEST(IniConversions, Booleans) {
  EXPECT_TRUE(IniToBoolean(IniValue::text("True")));
  EXPECT_FALSE(IniToBoolean(IniValue::text("false")));
  EXPECT_FALSE(IniToBoolean(IniValue::number(0)));
  EXPECT_TRUE(IniToBoolean(IniValue::number(-1)));
  EXPECT_THROW(IniToBoolean(IniValue::text("maybe")), num::RuntimeError);
  EXPECT_THROW(IniToBoolean(IniValue::text("")), num::RuntimeError);
}

TEST(PrivateProfile, FindsSectionsAndKeysWhateverTheirCase) {
  TempFolder folder;
  const std::string file = folder.file("a.ini");
  TempFolder::write(file, "[ veltrim ]\nPOLLING = 25\n[Server]\nTracking=\"True\"\n");
  EXPECT_EQ(platform::GetPrivateProfileString("Veltrim", "polling", "", 256, file), "25");
  EXPECT_EQ(platform::GetPrivateProfileString("SERVER", "tracking", "", 256, file), "True");
  EXPECT_EQ(platform::GetPrivateProfileString("Server", "Polling", "none", 256, file), "none");
}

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

TEST(PrivateProfile, WriteCreatesTheFile) {
  TempFolder folder;
  const std::string file = folder.file("new.ini");
  ASSERT_TRUE(platform::WritePrivateProfileString("Server", "Tracking", "True", file));
  EXPECT_EQ(TempFolder::read(file), "[Server]\r\nTracking=True\r\n");
}

TEST(PrivateProfile, WriteIntoAFolderThatDoesNotExistFails) {
  EXPECT_FALSE(platform::WritePrivateProfileString("A", "B", "C", "/nonexistent-folder/x.ini"));
}

}  // namespace
}  // namespace veltrim::app
