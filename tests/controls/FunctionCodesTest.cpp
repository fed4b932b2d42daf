// Every code through both tables: which codes they accept, and that every accepted
// code with a visible effect reaches the simulator.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "controls/FunctionTableCases.h"

namespace veltrim {
namespace {

using namespace test;

using CodeRanges = std::vector<std::pair<int, int>>;

std::set<int> CodesOf(const CodeRanges& ranges) {
  std::set<int> codes;
  for (auto [first, last] : ranges) {
    for (int code = first; code <= last; ++code) codes.insert(code);
  }
  return codes;
}

struct TableCodes {
  char table;
  std::set<int> accepted;
  std::set<int> withoutVisibleEffect;
};

const TableCodes kAnalog{
    'A',
    CodesOf({{0, 49}, {59, 60}, {64, 74}, {76, 76}, {87, 88}, {90, 90}, {97, 109}, {200, 207}, {999, 999}}),
    CodesOf({{0, 0}, {15, 15}, {90, 90}, {102, 109}, {999, 999}}),
};

const TableCodes kSwitch{
    'T',
    CodesOf({{0, 21}, {27, 27}, {29, 59}, {61, 65}, {67, 67}, {69, 77}, {80, 87}, {999, 999}}),
    CodesOf({{61, 61}, {69, 77}, {84, 87}, {999, 999}}),
};

// Radios on frequencies every row can start from.
void TunedRadios(state::AircraftState& aircraft) {
  auto& radio = aircraft.RadioValues;
  radio[0] = 350;      // ADF2
  radio[1] = 118.25f;  // COM1
  radio[2] = 110.5f;   // NAV1
  radio[3] = 111.5f;   // NAV2
  radio[4] = 350;      // ADF1
  radio[8] = 120.4f;   // COM2
  for (std::size_t standby = 13; standby <= 16; ++standby) radio[standby] = 115.1f;
}

// A value each analog row can send: a digit for the ADF1 digits, a whole MHz or
// a fraction for the frequency rows, a squawk, a position in range.
float AnalogValueFor(int code) {
  const std::set<int> wholeMegahertz = {20, 39, 41, 64, 66, 68, 70, 72, 74, 76};
  const std::set<int> fractions = {21, 40, 42, 65, 67, 69, 71, 73, 98, 99, 100, 101};
  if (code >= 1 && code <= 4) return 5;
  if (wholeMegahertz.count(code) != 0) return 115;
  if (fractions.count(code) != 0) return 0.5f;
  if (code == 97) return 1200;
  if (code >= 200) return 10;
  return 1;
}

struct KeptValues {
  std::array<float, state::kRadioValueCount> radio;
  std::array<float, state::kStateValueCount> switches;
  std::array<float, state::kAutopilotValueCount> autopilot;
  std::array<std::optional<std::int16_t>, 5> magnetos;
  bool operator==(const KeptValues&) const = default;
};

KeptValues KeptIn(const state::AircraftState& a) {
  return {a.RadioValues, a.StateValues, a.AutopilotValues, a.MagnetoBeforeStart};
}

std::vector<int> EveryCode() {
  std::vector<int> codes;
  for (int code = -1; code <= 1000; ++code) codes.push_back(code);
  codes.push_back(32767);
  return codes;
}

void ExpectCodes(FunctionTables& tables, const TableCodes& expected) {
  for (int code : EveryCode()) {
    SCOPED_TRACE(testing::Message() << expected.table << code);
    tables.Reset();
    TunedRadios(tables.aircraft);
    const KeptValues before = KeptIn(tables.aircraft);
    const float value = expected.table == 'A' ? AnalogValueFor(code) : 1.0f;

    tables.Run(expected.table, static_cast<std::int16_t>(code), value);

    EXPECT_TRUE(tables.Reports().empty());
    const bool visible = expected.accepted.count(code) != 0 && expected.withoutVisibleEffect.count(code) == 0;
    if (!visible) {
      EXPECT_TRUE(tables.sim.journal().empty());
      EXPECT_EQ(tables.sim.exchanges(), 0);
      EXPECT_EQ(KeptIn(tables.aircraft), before);
    } else if (expected.table == 'T' && code == 29) {
      // The second DME switch is only kept, for the button that toggles it.
      EXPECT_TRUE(tables.sim.journal().empty());
      EXPECT_EQ(tables.aircraft.RadioValues[10], 1);
    } else {
      EXPECT_FALSE(tables.sim.journal().empty());
    }
  }
}

TEST(FunctionCodesTest, TheAnalogTableAcceptsItsCodesAndNoOthers) {
  FunctionTables tables;
  ExpectCodes(tables, kAnalog);
}

TEST(FunctionCodesTest, TheSwitchTableAcceptsItsCodesAndNoOthers) {
  FunctionTables tables;
  ExpectCodes(tables, kSwitch);
}

}  // namespace
}  // namespace veltrim
