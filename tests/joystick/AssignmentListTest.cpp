#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "controls/FunctionTableCases.h"
#include "joystick/AssignmentList.h"
#include "joystick/AxisConversion.h"

namespace veltrim::joystick {
namespace {

AssignmentList shippedList(const char* name) {
  return ReadAssignmentList(AssignmentListPath(test::kProgramDir, name), CommentRuleOf(name));
}

std::vector<std::pair<std::string, std::int16_t>> rowsOf(const AssignmentList& list) {
  std::vector<std::pair<std::string, std::int16_t>> rows;
  for (const AssignmentRow& row : list.rows) rows.emplace_back(row.text, row.code);
  return rows;
}

using Rows = std::vector<std::pair<std::string, std::int16_t>>;

TEST(AssignmentListTest, RecordsInTheirForms) {
  const std::string content =
      "Gear up/down,64\r\n"
      "  \"Flaps, one notch down\" , 54\r\n"  // quoted text holds a comma; blanks around fields
      "\r\n"
      "Pause on/off,106\n"             // a line ended by LF alone
      "Strobe,111,Nav lights,137\r\n"  // two records on one line
      "\"Negative\",-5";               // the last line without its line end
  EXPECT_EQ(rowsOf(ParseAssignmentList(content, CommentRecords::Skip)), (Rows{{"Gear up/down", 64},
                                                                              {"Flaps, one notch down", 54},
                                                                              {"Pause on/off", 106},
                                                                              {"Strobe", 111},
                                                                              {"Nav lights", 137},
                                                                              {"Negative", -5}}));
}

TEST(AssignmentListTest, CommentRecordsGiveNoRowExceptInTheEncoderList) {
  const std::string content = "\"# Lights\",0\r\n#Landing,84\r\nLanding lights on/off,84\r\n";
  EXPECT_EQ(rowsOf(ParseAssignmentList(content, CommentRecords::Skip)), (Rows{{"Landing lights on/off", 84}}));
  EXPECT_EQ(rowsOf(ParseAssignmentList(content, CommentRecords::Keep)),
            (Rows{{"# Lights", 0}, {"#Landing", 84}, {"Landing lights on/off", 84}}));
  EXPECT_EQ(CommentRuleOf("encoder.txt"), CommentRecords::Keep);
  EXPECT_EQ(CommentRuleOf("butsort.txt"), CommentRecords::Skip);
}

TEST(AssignmentListTest, UnreadableRecordsAreLeftOutAndNamed) {
  const AssignmentList list = ParseAssignmentList(
      "Good,1\r\nWord,abc\r\nToo large,40000\r\nFraction,1.5\r\nAlso good,2\r\nNo code", CommentRecords::Skip);
  EXPECT_EQ(rowsOf(list), (Rows{{"Good", 1}, {"Also good", 2}}));
  ASSERT_EQ(list.problems.size(), 4u);
  EXPECT_EQ(list.problems[0], "line 2: \"abc\" is not a function code");
  EXPECT_EQ(list.problems[3], "line 6: \"No code\" has no function code");
}

TEST(AssignmentListTest, TextIsWindows1252) {
  const AssignmentList list = ParseAssignmentList("Heading \xB0,7\r\n", CommentRecords::Skip);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].text, "Heading \xC2\xB0");
}

// The lists that come with the program: every record reads and no code is
// offered twice.
TEST(AssignmentListTest, ShippedListsReadCleanly) {
  for (const char* name : {kAnalogListFile, kSwitchListFile, kButtonListFile, kEncoderListFile}) {
    SCOPED_TRACE(name);
    const AssignmentList list = shippedList(name);
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    EXPECT_GT(list.rows.size(), 30u);
    std::set<std::int16_t> codes;
    for (const AssignmentRow& row : list.rows) {
      EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " twice";
      EXPECT_FALSE(row.text.empty());
      EXPECT_FALSE(row.text.starts_with('#')) << row.text;
    }
  }
}

// An aircraft every listed function can act on: radios tuned, targets set, the
// engines' switches between off and start, a squawk.
void TuneAircraft(state::AircraftState& aircraft) {
  auto& radio = aircraft.RadioValues;
  radio[1] = 118.25f;
  radio[2] = 110.5f;
  radio[3] = 111.5f;
  radio[4] = 350;
  radio[5] = 1200;
  radio[8] = 120.4f;
  for (std::size_t standby = 13; standby <= 16; ++standby) radio[standby] = 115.1f;
  aircraft.Com1Frequency = 118.25f;
  aircraft.Com2Frequency = 120.4f;
  aircraft.Nav1Frequency = 110.5f;
  aircraft.Nav2Frequency = 111.5f;
  aircraft.Nav1StandbyFrequency = 112.5f;
  aircraft.Nav2StandbyFrequency = 113.5f;
  aircraft.AutopilotValues[17] = 120;
  for (auto& engine : aircraft.EngineRecords) engine.StarterSwitch = 2;
}

// Every function the lists offer does something the simulator sees, with the
// value its input sends (an axis in mid travel, a switch turned on, a button's
// first press, one encoder step), except the first row of each list, "No function".
TEST(AssignmentListTest, ShippedFunctionsReachTheSimulator) {
  test::FunctionTables tables;
  auto& functions = tables.functions;
  const auto expectEffect = [&](const char* list, auto run) {
    for (const AssignmentRow& row : shippedList(list).rows) {
      SCOPED_TRACE(::testing::Message() << list << ": " << row.text);
      tables.Reset();
      TuneAircraft(tables.aircraft);
      run(row);
      EXPECT_TRUE(tables.Reports().empty()) << tables.Reports().front();
      EXPECT_EQ(tables.sim.journal().empty(), row.text == "No function");
    }
  };
  expectEffect(kAnalogListFile, [&](const AssignmentRow& row) {
    const std::optional<double> value = AxisToValue(row.code, 16383);
    ASSERT_TRUE(value.has_value()) << "an axis has no value for it";
    functions.SetAnalogValues(row.code, static_cast<float>(*value));
  });
  expectEffect(kSwitchListFile, [&](const AssignmentRow& row) { functions.SetToggleValues(row.code, 1); });
  expectEffect(kButtonListFile, [&](const AssignmentRow& row) { functions.SetButtonValues(row.code, 1); });
  expectEffect(kEncoderListFile, [&](const AssignmentRow& row) { functions.SetEncoderValues(row.code, 1); });
}

}  // namespace
}  // namespace veltrim::joystick
