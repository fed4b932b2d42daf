#pragma once
// The control-function tables over the program's own objects (link, writers,
// aircraft state) connected to the simulator module stand-in; and tables of
// cases: a code and a value, the state before, the writes the stand-in must see
// (one exchange each), the report on status panel 2 and the state after.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlFunctions.h"
#include "platform/FileChecks.h"
#include "simlink/WriterCases.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"

namespace veltrim::test {

inline constexpr std::int32_t kExecOffset = 0x5640;

class FunctionTables {
 public:
  explicit FunctionTables(std::int16_t engineCount = 4) : FunctionTables(nullptr, engineCount) {}
  // Key strokes go to keys.
  explicit FunctionTables(platform::KeySender& keys, std::int16_t engineCount = 4)
      : FunctionTables(&keys, engineCount) {}
  FunctionTables(platform::KeySender* keys, std::int16_t engineCount)
      : sim({},
            [keys](TestPlatform& platform) {
              if (keys != nullptr) platform.keySender = keys;
            }),
        engineCount_(engineCount) {
    start.DecimalSeparator = platform::GetDecimalSeparator();  // as the start-up reads it
    sim.objects.autopilotWriter.StartFresh(true);
    sim.objects.autopilotWriter.Offset_EXEC(kExecOffset);
    Reset();
  }

  // A fresh aircraft state with the engine count, and nothing in the journal.
  void Reset() {
    aircraft = state::AircraftState{};
    aircraft.EngineCount = engineCount_;
    aircraft.SimVersion = 8;
    sim.clear();
    sim.status.entries.clear();
  }

  // Everything panel 2 was given since the last Reset.
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const auto& entry : sim.status.entries) {
      if (entry.panel == 2) texts.push_back(entry.text);
    }
    return texts;
  }

  void Run(char table, std::int16_t code, float value) {
    if (table == 'A') {
      functions.SetAnalogValues(code, value);
    } else if (table == 'P') {
      functions.SetButtonValues(code, value);
    } else if (table == 'E') {
      functions.SetEncoderValues(code, value);
    } else {
      functions.SetToggleValues(code, value);
    }
  }

  ConnectedStandIn sim;
  state::AircraftState& aircraft = sim.objects.aircraft;
  state::StartValues& start = sim.objects.start;
  controls::ControlFunctions& functions = sim.objects.controlFunctions;

 private:
  std::int16_t engineCount_;
};

struct FunctionCase {
  std::string name;
  char table;  // 'A' analog, 'T' switch, 'P' button, 'E' encoder
  std::int16_t code;
  float value;
  std::vector<JournalEntry> writes;
  std::string report = {};  // what panel 2 must show; empty: no report at all
  std::function<void(state::AircraftState&)> before = {};
  std::function<void(const state::AircraftState&)> after = {};
};

inline void ExpectCases(FunctionTables& tables, const std::vector<FunctionCase>& cases) {
  for (const FunctionCase& c : cases) {
    SCOPED_TRACE(c.name);
    tables.Reset();
    if (c.before) c.before(tables.aircraft);
    tables.Run(c.table, c.code, c.value);
    EXPECT_EQ(tables.sim.journal(), c.writes);
    EXPECT_EQ(tables.sim.exchanges(), static_cast<int>(c.writes.size()));
    if (c.report.empty()) {
      EXPECT_TRUE(tables.Reports().empty());
    } else {
      EXPECT_EQ(tables.Reports(), std::vector<std::string>{c.report});
    }
    if (c.after) c.after(tables.aircraft);
  }
}

// The four bytes of an ADF1 frequency: hundreds, tens and units in BCD, tenths,
// thousands.
inline std::vector<JournalEntry> Adf1(std::uint8_t hundreds, std::uint8_t tensUnits, std::uint8_t tenths,
                                      std::uint8_t thousands) {
  return {Byte(0x034D, hundreds), Byte(0x034C, tensUnits), Byte(0x0356, tenths), Byte(0x0357, thousands)};
}

// The two BCD bytes of a COM or NAV frequency, the high one first.
inline std::vector<JournalEntry> Frequency(std::uint32_t highOffset, std::uint8_t high, std::uint8_t low) {
  return {Byte(highOffset, high), Byte(highOffset - 1, low)};
}

// The same write at every engine block, engines 1 to count.
inline std::vector<JournalEntry> EveryEngine(JournalEntry engine1, int count) {
  std::vector<JournalEntry> writes;
  for (int i = 0; i < count; ++i) {
    JournalEntry entry = engine1;
    entry.offset += static_cast<std::uint32_t>(i) * 0x98;
    writes.push_back(entry);
  }
  return writes;
}

inline std::vector<JournalEntry> operator+(std::vector<JournalEntry> writes, const JournalEntry& last) {
  writes.push_back(last);
  return writes;
}

inline JournalEntry EngineSelect(std::uint8_t number) { return Byte(0x0888, number); }

}  // namespace veltrim::test
