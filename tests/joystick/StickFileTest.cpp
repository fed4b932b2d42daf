#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "base/NumericRules.h"
#include "joystick/StickFile.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::joystick {
namespace {

std::string lines(const std::vector<std::string>& all) {
  std::string text;
  for (const auto& line : all) text += line + "\r\n";
  return text;
}

// A whole file as the writer writes it, its first axis line given.
std::string fileWith(const std::string& firstAxisLine, const std::string& secondButtonLine = "Button-2,17,1,1") {
  return lines({firstAxisLine, "Y-Axis, 14,0,0,0,1,0,33,66,1,1,1,1", "Z-Axis, 49,0,0,0,1,0,33,66,1,1,1,0",
                "R-Axis, 16,0,0,0,1,0,33,66,1,1,1,1", "Button-1,46,0,1", secondButtonLine, "Button-3,12,0,1",
                "Button-4,3065,0,1", "Button-5,101", "Button-6,102", "Button-7,103", "Button-8,104", "Button-9,105",
                "Button-10,106", "Button-11,107", "Button-12,108", "Button-13,109", "Button-14,110", "Button-15,111"});
}

TEST(StickFileTest, ShortAxisLinesTakeTheDefaults) {
  struct LineCase {
    std::string line;
    std::int16_t mode;
    std::int32_t acceleration;
    bool inverted;
    AxisCurve curve;
  };
  const AxisCurve initial;
  const std::vector<LineCase> cases = {
      // 4 fields: everything after damping takes its default, inversion on.
      {"X-Axis, 5,10,1", 0, 1, true, initial},
      // 5 fields: the one field after damping is the inversion.
      {"X-Axis, 5,10,1,0", 0, 1, false, initial},
      // 12 fields: no inversion field, so inversion on.
      {"X-Axis, 5,10,1,1,3,10,40,70,0.5,2,0.3333333", 1, 3, true, {10, 40, 70, 0.5f, 2, 0.3333333f}},
      // 13 fields: as the writer writes them.
      {"X-Axis, 5,10,1,0,2,0,33,66,1,1,1,0", 0, 2, false, initial},
      // Exponent forms are read too.
      {"X-Axis, 5,10,1,0,1,1E-05,33,0,1.5E+01,1,1,1", 0, 1, true, {1e-5f, 33, 0, 15, 1, 1}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const StickAssignment stick = ParseStickFile(fileWith(c.line));
    const AxisAssignment& x = stick.Axes[0];
    EXPECT_EQ(x.Function, 5);
    EXPECT_EQ(x.NullZone, 10);
    EXPECT_TRUE(x.Damping);
    EXPECT_EQ(x.Mode, c.mode);
    EXPECT_EQ(x.Acceleration, c.acceleration);
    EXPECT_EQ(x.Inverted, c.inverted);
    for (const auto member :
         {&AxisCurve::y1, &AxisCurve::x2, &AxisCurve::X3, &AxisCurve::m1, &AxisCurve::m2, &AxisCurve::m3}) {
      EXPECT_FLOAT_EQ(x.Curve.*member, c.curve.*member);
    }
  }
}

TEST(StickFileTest, ButtonLinesAndCodedButtons) {
  const StickAssignment stick = ParseStickFile(fileWith("X-Axis, 13,0,0,0,1,0,33,66,1,1,1,1", "Button-2,17,1"));
  EXPECT_EQ(stick.Buttons[0].Function, 46);
  EXPECT_EQ(stick.Buttons[0].Type, kPushButton);
  // No acceleration field: acceleration 1.
  EXPECT_EQ(stick.Buttons[1].Function, 17);
  EXPECT_EQ(stick.Buttons[1].Type, kOnOffSwitch);
  EXPECT_EQ(stick.Buttons[1].Acceleration, 1);
  EXPECT_EQ(stick.Buttons[3].Function, 3065);
  EXPECT_EQ(stick.CodedButtons[0], 101);
  EXPECT_EQ(stick.CodedButtons[10], 111);
  // Button 2 is a switch: switches and push buttons.
  EXPECT_EQ(stick.ButtonMode, kSwitchesAndButtons);
  EXPECT_FALSE(stick.AxisEncoderMode);
  EXPECT_EQ(stick.ChannelID(), 0);
}

TEST(StickFileTest, LoadedModesFollowTheAssignment) {
  // No switch: a coded button box.
  EXPECT_EQ(ParseStickFile(fileWith("X-Axis, 13,0,0", "Button-2,17,0,1")).ButtonMode, kCodedButtonBox);
  // Button 4 an encoder: button encoders; a key code on button 1 or 3 becomes the
  // unused function, switches become encoders, button 1 takes the encoder type.
  std::string text = fileWith("X-Axis, 13,0,0", "Button-2,17,1,1");
  text.replace(text.find("Button-1,46,0,1"), 15, "Button-1,1065,0,1");
  text.replace(text.find("Button-4,3065,0,1"), 17, "Button-4,3065,2,1");
  const StickAssignment encoders = ParseStickFile(text);
  EXPECT_EQ(encoders.ButtonMode, kButtonEncoders);
  EXPECT_EQ(encoders.Buttons[0].Function, kUnusedButtonFunction);
  EXPECT_EQ(encoders.Buttons[0].Type, kEncoderButton);
  EXPECT_EQ(encoders.Buttons[1].Type, kEncoderButton);
  EXPECT_EQ(encoders.Buttons[2].Type, kPushButton);
  EXPECT_EQ(encoders.Buttons[3].Function, 3065);  // only buttons 1 and 3 carry encoder functions
  // Axis 3 in encoder mode: axis encoders.
  std::string axes = fileWith("X-Axis, 8,0,0,1,1,0,33,66,1,1,1,0");
  axes.replace(axes.find("R-Axis, 16,0,0,0"), 16, "R-Axis, 16,0,0,1");
  EXPECT_TRUE(ParseStickFile(axes).AxisEncoderMode);
}

TEST(StickFileTest, UnreadableFilesNameTheirLine) {
  struct BadCase {
    std::string text;
    std::string reason;
  };
  std::string twoFieldButton = fileWith("X-Axis, 13,0,0");
  twoFieldButton.replace(twoFieldButton.find("Button-1,46,0,1"), 15, "Button-1,46");
  std::string badReal = fileWith("X-Axis, 13,0,0,0,1,0,3x3,66,1,1,1,1");
  std::string badDamping = fileWith("X-Axis, 13,0,2");
  std::string bigFunction = fileWith("X-Axis, 40000,0,0");
  std::string missingCoded = fileWith("X-Axis, 13,0,0");
  missingCoded.replace(missingCoded.find("Button-9,105"), 12, "Button-9");
  const std::string text = fileWith("X-Axis, 13,0,0");
  const std::vector<BadCase> cases = {
      {"", "the file ends after line 0 of 19"},
      {text.substr(0, text.rfind("Button-15")), "the file ends after line 18 of 19"},
      {fileWith("X-Axis, 13,0"), "line 1: "},
      {badReal, "line 1: x2 \"3x3\": Type mismatch"},
      {badDamping, "line 1: damping must be 0 or 1"},
      {bigFunction, "line 1: function \"40000\": Overflow"},
      {twoFieldButton, "line 5: "},
      {missingCoded, "line 13: "},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.reason);
    try {
      ParseStickFile(c.text);
      ADD_FAILURE() << "read";
    } catch (const StickFileError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.reason, 0), 0u) << error.what();
    }
  }
}

TEST(StickFileTest, NumberBoxesKeepOnlyUnsignedWholeNumbers) {
  const StickAssignment stick = ParseStickFile(fileWith("X-Axis, 13,-5,0,0,2a,0,33,66,1,1,1,1"));
  EXPECT_EQ(stick.Axes[0].NullZone, 0);
  EXPECT_EQ(stick.Axes[0].Acceleration, 0);
}

// The stick file is read and written with "." whatever the regional separator:
// neither takes one.
TEST(StickFileTest, LoadAndSaveGiveTheSameBytes) {
  const std::string shipped = fileWith("X-Axis, 13,25,1,0,1,10,40,70,0.5,2,0.3333333,1");
  const std::string written = FormatStickFile(ParseStickFile(shipped));
  EXPECT_EQ(written, shipped);
  EXPECT_EQ(FormatStickFile(ParseStickFile(written)), shipped);
}

TEST(StickFileTest, RealsAreWrittenWithAPointAndSevenDigits) {
  StickAssignment stick;
  stick.Axes[0].Curve = {0.0f, 33.0f, 66.0f, 0.5f, 1e-5f, 1.0f / 3.0f};
  const std::string text = FormatStickFile(stick);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "X-Axis, 0,0,0,0,1,0,33,66,0.5,1E-05,0.3333333,1");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 19);
}

TEST(StickFileTest, AShorterRewriteLeavesNothingOfTheOldFile) {
  test::TempFolder folder;
  const std::string path = StickFilePath(folder.path() + "/", 0);
  EXPECT_EQ(path, folder.path() + "/stick/stick0.cfg");
  std::filesystem::create_directories(folder.path() + "/stick");
  StickAssignment stick = ParseStickFile(fileWith("X-Axis, 13,0,0"));
  stick.Axes[0].Curve.m1 = 0.12345678f;
  test::TempFolder::write(path, FormatStickFile(stick) + std::string(500, 'x'));
  stick.Axes[0].Curve.m1 = 1.0f;
  ASSERT_TRUE(WriteStickFile(path, stick));
  EXPECT_EQ(test::TempFolder::read(path), FormatStickFile(stick));
  EXPECT_EQ(FormatStickFile(ReadStickFile(path)), FormatStickFile(stick));
  // A folder that cannot take the file: false, nothing else written.
  EXPECT_FALSE(WriteStickFile(folder.path() + "/missing/stick0.cfg", stick));
  EXPECT_THROW(ReadStickFile(folder.path() + "/missing/stick0.cfg"), StickFileError);
}

// The stick text goes to a temporary file of a fresh name: a link planted under
// the old fixed name "stick0.cfg.new" used to be written through into its target,
// and then renamed over the stick file.
TEST(StickFileTest, ALinkPlantedBesideTheFileIsNotWrittenThrough) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path() + "/stick");
  const std::string path = StickFilePath(folder.path() + "/", 0);
  const StickAssignment stick = ParseStickFile(fileWith("X-Axis, 13,0,0"));
  test::TempFolder::write(path, "old");
  const std::string victim = folder.file("victim.txt");
  test::TempFolder::write(victim, "not the stick's");
  std::filesystem::create_symlink(victim, path + ".new");

  ASSERT_TRUE(WriteStickFile(path, stick));
  EXPECT_EQ(test::TempFolder::read(victim), "not the stick's");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(test::TempFolder::read(path), FormatStickFile(stick));
  EXPECT_TRUE(std::filesystem::is_symlink(path + ".new"));  // left as it was
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/stick"), {}), 2);
}

// A stick file kept elsewhere through a link (a shared cockpit) stays a link; the
// file it leads to takes the new text, and is what is read.
TEST(StickFileTest, AStickFileThatIsALinkStaysALink) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path() + "/stick");
  std::filesystem::create_directories(folder.path() + "/shared");
  const std::string target = folder.file("shared/stick0.cfg");
  test::TempFolder::write(target, "old");
  const std::string path = StickFilePath(folder.path() + "/", 0);
  std::filesystem::create_symlink("../shared/stick0.cfg", path);
  const StickAssignment stick = ParseStickFile(fileWith("X-Axis, 13,0,0"));

  ASSERT_TRUE(WriteStickFile(path, stick));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(test::TempFolder::read(target), FormatStickFile(stick));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/shared"), {}), 1);
  EXPECT_EQ(FormatStickFile(ReadStickFile(path)), FormatStickFile(stick));  // and is read through the link
}

TEST(StickFileTest, ShippedStickFilesLoadAndSaveUnchanged) {
  for (int n = 0; n < kMaxSticks; ++n) {
    SCOPED_TRACE(n);
    const std::string path = StickFilePath(std::string(test::kShippedFilesDir) + "/Cockpits/Default/", n);
    const std::string shipped = test::TempFolder::read(path);
    const StickAssignment stick = ReadStickFile(path);
    EXPECT_EQ(FormatStickFile(stick), shipped);
    if (n == 0) {
      // Aileron, elevator, throttle and rudder, four push buttons.
      EXPECT_EQ(stick.Axes[0].Function, 13);
      EXPECT_EQ(stick.Axes[1].Function, 14);
      EXPECT_EQ(stick.Axes[2].Function, 49);
      EXPECT_EQ(stick.Axes[3].Function, 16);
      EXPECT_EQ(stick.ButtonMode, kCodedButtonBox);
    }
  }
}

}  // namespace
}  // namespace veltrim::joystick
