#pragma once
// The state before and after a table case, one kept element or last-read value at
// a time, for the tables that toggle and step them:
//
//   {"P49 on 119.00", 'P', 49, 1, Frequency(0x034F, 0x36, 0x97), {}, Holding(kCom1, 119),
//    Keeps(kCom1, 136.97f)},
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "controls/FunctionRows.h"
#include "controls/FunctionTableCases.h"
#include "state/AircraftState.h"

namespace veltrim::test {

using controls::AutopilotValue;
using controls::RadioValue;
using controls::StateValue;

// The kept elements the cases name most.
inline constexpr controls::Element kCom1 = controls::RadioValue(1);
inline constexpr controls::Element kNav1 = controls::RadioValue(2);
inline constexpr controls::Element kAdf1 = controls::RadioValue(4);
inline constexpr controls::Element kTransponder = controls::RadioValue(5);
inline constexpr controls::Element kCom2 = controls::RadioValue(8);

inline std::vector<JournalEntry> Com1(std::uint8_t high, std::uint8_t low) { return Frequency(0x034F, high, low); }
inline std::vector<JournalEntry> Nav1(std::uint8_t high, std::uint8_t low) { return Frequency(0x0351, high, low); }

using StateSetup = std::function<void(state::AircraftState&)>;
using StateCheck = std::function<void(const state::AircraftState&)>;

inline float ElementOf(const state::AircraftState& aircraft, controls::Element element) {
  switch (element.array) {
    case controls::ValueArray::Radio:
      return aircraft.RadioValues.at(element.index);
    case controls::ValueArray::State:
      return aircraft.StateValues.at(element.index);
    case controls::ValueArray::Autopilot:
      break;
  }
  return aircraft.AutopilotValues.at(element.index);
}

// The element holds value before the case.
inline StateSetup Holding(controls::Element element, float value) {
  return [element, value](state::AircraftState& aircraft) { controls::At(aircraft, element) = value; };
}

// A value last read: LastRead(&state::AircraftState::Com1Frequency, 118.25f).
template <class Value>
StateSetup LastRead(Value state::AircraftState::*member, Value value) {
  return [member, value](state::AircraftState& aircraft) { aircraft.*member = value; };
}

// Several setups in turn.
inline StateSetup Together(std::initializer_list<StateSetup> setups) {
  return [all = std::vector<StateSetup>(setups)](state::AircraftState& aircraft) {
    for (const StateSetup& setup : all) setup(aircraft);
  };
}

// The element holds value after the case (as the nearest single to it).
inline StateCheck Keeps(controls::Element element, float value) {
  return
      [element, value](const state::AircraftState& aircraft) { EXPECT_FLOAT_EQ(ElementOf(aircraft, element), value); };
}

// Runs code with each value in turn, on one state, and expects the writes of all
// of them together.
inline void ExpectRunsInTurn(FunctionTables& tables, char table, std::int16_t code, std::initializer_list<float> values,
                             const StateSetup& before, const std::vector<JournalEntry>& writes) {
  tables.Reset();
  before(tables.aircraft);
  for (float value : values) tables.Run(table, code, value);
  EXPECT_EQ(tables.sim.journal(), writes);
  EXPECT_TRUE(tables.Reports().empty());
}

inline std::vector<JournalEntry> operator+(std::vector<JournalEntry> writes, const std::vector<JournalEntry>& more) {
  writes.insert(writes.end(), more.begin(), more.end());
  return writes;
}

}  // namespace veltrim::test
