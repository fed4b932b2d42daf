#pragma once
// The row kinds of the push-button and encoder tables, on top of those in
// FunctionRows.h. A button or an encoder step starts from a base, a kept element
// or a value last read from the simulator, and works out the new value from it
// (a toggle, a step of a fixed size, a step of the encoder's value); the new value
// is then stored in an element and sent, or only sent:
//
//   Row(29, StoreThenSet(kHeadingHold, Toggled, Set(&AutopilotWriter::apHeadingHold))),
//   Row(13, SetFromElement(kAltimeterSetting, Step(-1), Set(&OptionsWriter::AltSet))),
//   Row(43, SetFromLastRead(LeftBrake, ZeroGives(16383, 0), Set(&ControlsWriter::ApplyBrakes))),
//   Row(96, StepFromLastRead(Nav1Frequency, kNav1, Step(-0.05), Set(&RadioWriter::Nav1Freq))),
//   Row(9, StoreThenSet(kMachTarget, PlusValueTimes(0.01), Set(&AutopilotWriter::ApMachNumber))),
//
// A value last read changes only at the next state read, so the rows that start
// from one give the same result however often they run between two reads.
#include <cstdint>
#include <vector>

#include "controls/FunctionRows.h"

namespace veltrim::controls {

// ---- New values from a base ------------------------------------------------------
//
// Each is a Combine: the base in place of the element, and the row's value.

// 1 when the base is 0, else 0: an on/off toggle.
float Toggled(float base, float value);
// whenZero when the base is 0, else otherwise.
Combine ZeroGives(float whenZero, float otherwise);
// base + step, whatever the value: added in double precision, kept in single.
Combine Step(double step);
// base + value x factor: an encoder's step, whose value is its signed step size.
Combine PlusValueTimes(double factor);

// A value of the aircraft state as last read: LastReadOf(&state::AircraftState::Com1Frequency).
template <class Value>
LastRead LastReadOf(Value state::AircraftState::*value) {
  return [value](const state::AircraftState& aircraft) { return static_cast<float>(aircraft.*value); };
}

// ---- Rows ----------------------------------------------------------------------

// The setter gets combine(element, value); the element keeps what it holds.
ValueAction SetFromElement(Element element, Combine combine, ValueAction setter);
EngineAction SetFromElement(Element element, Combine combine, EngineAction setter);

// The element := combine(element, value), stored first, and then handed to the
// engine's setter (as StoreThenSet for one value).
EngineAction StoreThenSet(Element element, Combine combine, EngineAction setter);

// The setter gets combine(the last-read value, value); nothing is stored.
ValueAction SetFromLastRead(LastRead lastRead, Combine combine, ValueAction setter);

// The element := combine(the last-read value, value), stored first, and then
// handed to the setter.
ValueAction StepFromLastRead(LastRead lastRead, Element element, Combine combine, ValueAction setter);

// Codes first, first + 1, ... carry out the actions in turn.
FunctionRow ConsecutiveRows(std::int16_t first, std::vector<ValueAction> actions);

// Codes first to first + 3 step one digit of the transponder code each, from the
// rightmost digit to the leftmost, whatever the value.
FunctionRow TransponderDigitRows(std::int16_t first);

}  // namespace veltrim::controls
