/*
 * Table-driven checks of the 'T' switch functions. Each case gives a function number and a value,
 * the byte, word, long and engine-select writes it should make, the error text it should raise,
 * and optional lambdas that prepare the AircraftState before the call and check it after.
 * ExpectCases runs every case against a FunctionTables. The cases cover anti-ice, autopilot holds,
 * gear, throttles, engine start, mixture and the panel exec button. Several cases also fix whether
 * the state element is stored before a write fails or is left as it was.
 */
#include <gtest/gtest.h>

#include <optional>

#include "controls/FunctionTableCases.h"

namespace veltrim {
namespace {

using namespace test;
using state::AircraftState;

// The error text expected when a value does not fit the byte or word it would be written as; 256,
// -1 and 300.2 for a byte and 40000 for T67 all raise it.
const char* const kOverflow = "SetToggleValues Overflow";

// The anti-ice bytes of engines 2 and 4 lie 0x130 apart, two steps of 0x98, and each write selects
// its engine. The overflow cases prepare element 11 as 1 and expect it still at 1, so a bad value
// is refused before the state is touched.
TEST(SwitchFunctionsTest, AntiIceBytesAndTheEngineSelectByte) {
  FunctionTables tables;
  // A check that StateValues[11] ends at the given value; antiIceWas below is the matching
  // preparation.
  auto antiIceKeptAs = [](float value) {
    return [value](const AircraftState& a) { EXPECT_EQ(a.StateValues[11], value); };
  };
  auto antiIceWas = [](float value) { return [value](AircraftState& a) { a.StateValues[11] = value; }; };
  // This row expects no writes and no error, so a number without a table row does nothing.
  ExpectCases(tables, {
                          {"T22 has no row", 'T', 22, 1, {}},
                          {"T1 1", 'T', 1, 1, {Byte(0x094A, 1), EngineSelect(2)}, {}, {}, antiIceKeptAs(1)},
                          {"T3 0", 'T', 3, 0, {Byte(0x0A7A, 0), EngineSelect(4)}, {}, antiIceWas(1), antiIceKeptAs(0)},
                          // Values that are no byte, from the server, fail before anything is written.
                          {"T0 256", 'T', 0, 256, {}, kOverflow, antiIceWas(1), antiIceKeptAs(1)},
                          {"T0 300.2", 'T', 0, 300.2f, {}, kOverflow, antiIceWas(1), antiIceKeptAs(1)},
                          {"T4 -1", 'T', 4, -1, {}, kOverflow, antiIceWas(1), antiIceKeptAs(1)},
                      });
}

// With the tables built for one engine, T4 writes all four anti-ice bytes, from 0x08B2 up to
// 0x0A7A in steps of 0x98, yet selects only engine 1.
TEST(SwitchFunctionsTest, EveryAntiIceByteOnASingleEngineAircraft) {
  FunctionTables tables(1);
  ExpectCases(tables, {
                          {"T4 1",
                           'T',
                           4,
                           1,
                           {Byte(0x08B2, 1), Byte(0x094A, 1), Byte(0x09E2, 1), Byte(0x0A7A, 1), EngineSelect(1)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[11], 1); }},
                          // The all-engine magnetos write the one engine and select it.
                          {"T40 3", 'T', 40, 3, {Byte(0x0892, 3), EngineSelect(1)}},
                      });
}

TEST(SwitchFunctionsTest, HoldsFollowTheAircraftOnlyWhenSwitchedFullyOn) {
  FunctionTables tables;
  auto flying = [](AircraftState& a) {
    a.IndicatedAirspeed = 123.4f;
    a.AltitudeFeet = 5000.4;
    a.MachNumber = 0.78f;
  };
  // The stored element is the raw switch value, so 0.5 is kept as 0.5 even though the hold byte
  // rounds it to 0.
  auto airspeedHoldKeptAs = [](float value) {
    return [value](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[1], value); };
  };
  // In the 1e10 airspeed case the hold byte still goes out first, then the target word overflows,
  // and AutopilotValues[1] stays at 0.
  ExpectCases(tables, {
                          {"T5 1", 'T', 5, 1, {Byte(0x07DC, 1), Word(0x07E2, 123)}, {}, flying, airspeedHoldKeptAs(1)},
                          {"T5 0", 'T', 5, 0, {Byte(0x07DC, 0)}, {}, flying, airspeedHoldKeptAs(0)},
                          // Half way is a hold byte of 0 (ties to even) and no target.
                          {"T5 0.5", 'T', 5, 0.5f, {Byte(0x07DC, 0)}, {}, flying, airspeedHoldKeptAs(0.5f)},
                          {"T6 1",
                           'T',
                           6,
                           1,
                           {Byte(0x07D0, 1), Long(0x07D4, 99884849)},
                           {},
                           flying,
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[2], 1); }},
                          {"T12 1",
                           'T',
                           12,
                           1,
                           {Byte(0x07E4, 1), Word(0x07E8, 51090)},
                           {},
                           flying,
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[8], 1); }},
                          {"T10 1",
                           'T',
                           10,
                           1,
                           {Byte(0x07C8, 1)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[6], 1); }},
                          // A hold that cannot be written stores nothing.
                          {"T5 1 with an airspeed that cannot be sent",
                           'T',
                           5,
                           1,
                           {Byte(0x07DC, 1)},
                           kOverflow,
                           [](AircraftState& a) { a.IndicatedAirspeed = 1e10f; },
                           airspeedHoldKeptAs(0)},
                      });
}

// T27 writes the gear word as 16383 for 1 and as 0 for 0 or 0.5, and stores that word value; T51
// writes the same word but stores the switch value 1. T49 writes 0xEFFF to all four engines for
// either value. T64 and T65 share byte 0x0AF8 (14 or 1, and 15). T54 stores 256 even though its
// write fails, unlike the anti-ice cases. T29 writes nothing.
TEST(SwitchFunctionsTest, GearThrottlesCrossfeedAndYawDamper) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"T27 1",
                           'T',
                           27,
                           1,
                           {Word(0x0BE8, 16383)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[7], 16383); }},
                          {"T27 0",
                           'T',
                           27,
                           0,
                           {Word(0x0BE8, 0)},
                           {},
                           [](AircraftState& a) { a.StateValues[7] = 16383; },
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[7], 0); }},
                          {"T27 0.5", 'T', 27, 0.5f, {Word(0x0BE8, 0)}},
                          // Released as well as pressed: every throttle to -25 %.
                          {"T49 0", 'T', 49, 0, EveryEngine(Word(0x088C, 0xEFFF), 4)},
                          {"T49 1", 'T', 49, 1, EveryEngine(Word(0x088C, 0xEFFF), 4)},
                          {"T64 1", 'T', 64, 1, {Byte(0x0AF8, 14)}},
                          {"T64 0", 'T', 64, 0, {Byte(0x0AF8, 1)}},
                          {"T65 1", 'T', 65, 1, {Byte(0x0AF8, 15)}},
                          {"T51 1",
                           'T',
                           51,
                           1,
                           {Word(0x0BD0, 16383)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[2], 1); }},
                          // The yaw damper element is stored first and keeps a value it could not send.
                          {"T54 256",
                           'T',
                           54,
                           256,
                           {},
                           kOverflow,
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.AutopilotValues[19], 256); }},
                          {"T29 1 is only kept",
                           'T',
                           29,
                           1,
                           {},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.RadioValues[10], 1); }},
                      });
}

// switchAt3 puts engine 1's starter switch at 3 and StateValues[3] at 1. Pressing T56 saves the 3
// in MagnetoBeforeStart[1], writes 4 to engine 1's byte and stores 4.
TEST(SwitchFunctionsTest, EngineStartSavesTheSwitchBeforeTurningTheKey) {
  FunctionTables tables;
  auto switchAt3 = [](AircraftState& a) {
    a.EngineRecords[1].StarterSwitch = 3;
    a.StateValues[3] = 1;
  };
  // T59 reaches engine 4 at 0x0A5A, which is 0x0892 plus three steps of 0x98. T55 writes 4 to
  // every engine's byte and then selects engine 4. T37 writes 2 to engine 2 and stores it. The
  // mixture write in T32 selects no engine.
  ExpectCases(tables, {
                          {"T56 1",
                           'T',
                           56,
                           1,
                           {Byte(0x0892, 4), EngineSelect(1)},
                           {},
                           switchAt3,
                           [](const AircraftState& a) {
                             // The saved switch is the one read before the key byte of 4 replaced
                             // it.
                             EXPECT_EQ(a.MagnetoBeforeStart[1], std::optional<std::int16_t>(3));
                             EXPECT_EQ(a.StateValues[3], 4);
                           }},
                          {"T56 0",
                           'T',
                           56,
                           0,
                           {EngineSelect(1)},
                           {},
                           switchAt3,
                           [](const AircraftState& a) {
                             // Releasing writes only the engine select and saves no switch, yet
                             // still stores 4.
                             EXPECT_FALSE(a.MagnetoBeforeStart[1].has_value());
                             EXPECT_EQ(a.StateValues[3], 4);
                           }},
                          {"T59 1", 'T', 59, 1, {Byte(0x0A5A, 4), EngineSelect(4)}},
                          {"T55 0", 'T', 55, 0, EveryEngine(Byte(0x0892, 4), 4) + EngineSelect(4)},
                          {"T37 1",
                           'T',
                           37,
                           1,
                           {Byte(0x092A, 2), EngineSelect(2)},
                           {},
                           {},
                           [](const AircraftState& a) { EXPECT_EQ(a.StateValues[3], 2); }},
                          // Mixtures select no engine.
                          {"T32 1", 'T', 32, 1, {Word(0x0928, 16383)}},
                      });
}

// The exec byte's offset comes from kExecOffset. 40000 does not fit a byte, so that case expects
// the overflow text and no write.
TEST(SwitchFunctionsTest, ThePanelExecButtonGoesToItsConfiguredOffset) {
  FunctionTables tables;
  ExpectCases(tables, {
                          {"T67 1", 'T', 67, 1, {Byte(kExecOffset, 1)}},
                          {"T67 40000", 'T', 67, 40000, {}, "SetToggleValues Overflow"},
                      });
}

}  // namespace
}  // namespace veltrim
