// Every code through the button and the encoder table: which codes they accept,
// and that every accepted code with a visible effect reaches the simulator or the
// key sender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "controls/FunctionTableCases.h"

namespace veltrim {
namespace {

using namespace test;

using Ranges = std::vector<std::pair<int, int>>;

bool InAny(const Ranges& ranges, int code) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](const auto& range) { return code >= range.first && code <= range.second; });
}

struct Table {
  char letter;
  Ranges accepted;
  Ranges withoutVisibleEffect;
  std::vector<int> keyCodes;  // beyond the codes -1 to 1000
};

const Table kButtons{
    'P',
    {{0, 125}, {127, 143}, {152, 161}, {219, 225}, {232, 247}, {999, 999}, {1001, 32767}},
    {{0, 3}, {132, 136}, {138, 138}, {219, 221}, {236, 237}, {239, 247}, {999, 999}},
    {1001, 2065, 8255},
};

const Table kEncoders{
    'E',
    {{0, 7}, {9, 31}, {36, 44}, {48, 50}},
    // E27 would step a fifth transponder digit, which there is not.
    {{0, 0}, {27, 27}, {48, 50}},
    {},
};

// An aircraft that every row can start from: radios tuned, engines on a
// position with one below it, an airspeed target to step down from.
void Flying(state::AircraftState& aircraft) {
  auto& radio = aircraft.RadioValues;
  radio[1] = radio[8] = radio[13] = radio[14] = 120.4f;  // COM1, COM2 and their standbys
  radio[2] = radio[3] = radio[15] = radio[16] = 110.5f;  // NAV1, NAV2 and their standbys
  radio[4] = 350;                                        // ADF1
  radio[5] = 1200;                                       // transponder
  aircraft.Com1Frequency = aircraft.Com2Frequency = 120.4f;
  aircraft.Nav1Frequency = aircraft.Nav2Frequency = 110.5f;
  aircraft.Nav1StandbyFrequency = aircraft.Nav2StandbyFrequency = 110.5f;
  for (auto& engine : aircraft.EngineRecords) engine.StarterSwitch = 2;
  aircraft.AutopilotValues[17] = 250;
}

// Nothing kept changed.
void ExpectKeptAsBefore(const state::AircraftState& now, const state::AircraftState& before) {
  EXPECT_EQ(now.RadioValues, before.RadioValues);
  EXPECT_EQ(now.StateValues, before.StateValues);
  EXPECT_EQ(now.AutopilotValues, before.AutopilotValues);
  EXPECT_EQ(now.MagnetoBeforeStart, before.MagnetoBeforeStart);
}

void ExpectEveryCode(const Table& table) {
  KeySenderRecorder keys;
  FunctionTables tables{keys};
  std::vector<int> codes = table.keyCodes;
  for (int code = -1; code <= 1000; ++code) codes.push_back(code);

  for (int code : codes) {
    SCOPED_TRACE(testing::Message() << table.letter << code);
    tables.Reset();
    keys.texts.clear();
    Flying(tables.aircraft);
    const state::AircraftState before = tables.aircraft;

    tables.Run(table.letter, static_cast<std::int16_t>(code), 1);

    EXPECT_TRUE(tables.Reports().empty());
    const bool reached = !tables.sim.journal().empty() || !keys.texts.empty();
    if (InAny(table.accepted, code) && !InAny(table.withoutVisibleEffect, code)) {
      EXPECT_TRUE(reached);
    } else {
      EXPECT_FALSE(reached);
      EXPECT_EQ(tables.sim.exchanges(), 0);
      ExpectKeptAsBefore(tables.aircraft, before);
    }
  }
}

TEST(ButtonAndEncoderCodesTest, EachTableAcceptsItsCodesAndNoOthers) {
  ExpectEveryCode(kButtons);
  ExpectEveryCode(kEncoders);
}

}  // namespace
}  // namespace veltrim
