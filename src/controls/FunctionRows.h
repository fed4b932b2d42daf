#pragma once
// The pieces every control-function table is built from. A table is a list of
// rows, each a code or a range of codes and what those codes do; the rows that
// recur (a writer property set from the value, a kept element stored before or
// after its setter, the frequency rows, the autopilot hold rows, the per-engine
// rows that end with the engine-select byte) are made by the functions below, so
// a table reads as one line per row:
//
//   const FunctionTable table = {
//       NoVisibleEffect(0),
//       Row(6, 7, SetThenStore(Set(&AutopilotWriter::apAltitude), kAltitudeTarget)),
//       Row(20, StoreThenSet(kCom1, WholePartReplaced, Set(&RadioWriter::Comm1Freq))),
//       EngineRows(25, SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch)),
//   };
//   RunFunctionRow(table, "SetAnalogValues", context, code, value);
//
// No piece traps errors: RunFunctionRow ends the row at the first failure and
// reports it; whatever was written or stored before that stays.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "controls/ControlContext.h"
#include "state/CurrentValueArrays.h"

namespace veltrim::controls {

// The writers whose properties the rows name.
using simlink::AutopilotWriter;
using simlink::ControlsWriter;
using simlink::EngineWriter;
using simlink::OptionsWriter;
using simlink::RadioWriter;

// What a row does with the value.
using ValueAction = std::function<void(ControlContext&, float value)>;
// The same for a row that tells its codes apart.
using CodeAction = std::function<void(ControlContext&, std::int16_t code, float value)>;
// What a per-engine row does to engine 1 to 4.
using EngineAction = std::function<void(ControlContext&, std::int16_t engine, float value)>;

struct FunctionRow {
  std::int16_t first = 0;
  std::int16_t last = 0;
  CodeAction action;  // empty: an accepted code whose effect nothing would see

  bool HasVisibleEffect() const { return static_cast<bool>(action); }
};

// Rows in rising code order, none overlapping.
using FunctionTable = std::vector<FunctionRow>;

// ---- Rows -------------------------------------------------------------------

FunctionRow Row(std::int16_t code, ValueAction action);
FunctionRow Row(std::int16_t first, std::int16_t last, ValueAction action);
FunctionRow CodeRows(std::int16_t first, std::int16_t last, CodeAction action);
// Accepted, but only a value that nothing reads would change: writes nothing.
FunctionRow NoVisibleEffect(std::int16_t first, std::int16_t last);
FunctionRow NoVisibleEffect(std::int16_t code);

// Whether a per-engine row ends by selecting its engine.
enum class EngineSelect { Written, NotWritten };

// Codes first to first + 3 act on engines 1 to 4 in code order; with
// EngineSelect::Written the engine-select byte is then written with that engine's
// number, as the row's last write.
FunctionRow EngineRows(std::int16_t first, EngineAction action, EngineSelect select = EngineSelect::Written);
// action for every engine, then the engine-select byte := EngineCount as the last
// write.
ValueAction AllEngines(ValueAction action);

// The row of code, or nullptr when the table has none.
const FunctionRow* FindRow(const FunctionTable& table, std::int16_t code);

// Carries out the row of code. A code without a row, or one with no visible
// effect, does nothing. A failure ends the row: status panel 2 shows the
// procedure's name, a blank and the error's description, and the call returns
// normally. The link's own failures are the link's to handle and pass through.
void RunFunctionRow(const FunctionTable& table, std::string_view procedureName, ControlContext& context,
                    std::int16_t code, float value);

// ---- Writer properties --------------------------------------------------------

template <class Writer>
Writer& WriterIn(ControlContext& context) {
  if constexpr (std::is_same_v<Writer, simlink::ControlsWriter>) {
    return context.controlsWriter;
  } else if constexpr (std::is_same_v<Writer, simlink::EngineWriter>) {
    return context.engineWriter;
  } else if constexpr (std::is_same_v<Writer, simlink::OptionsWriter>) {
    return context.optionsWriter;
  } else if constexpr (std::is_same_v<Writer, simlink::AutopilotWriter>) {
    return context.autopilotWriter;
  } else {
    static_assert(std::is_same_v<Writer, simlink::RadioWriter>, "not one of the five writers");
    return context.radioWriter;
  }
}

// Assigns the value to a writer property: Set(&simlink::RadioWriter::AdfFreq).
template <class Writer>
ValueAction Set(void (Writer::*property)(float)) {
  return [property](ControlContext& context, float value) { (WriterIn<Writer>(context).*property)(value); };
}

// Assigns the value to an engine's property: SetEngine(&simlink::EngineWriter::Magneto).
EngineAction SetEngine(void (simlink::EngineWriter::*property)(std::int16_t, float));

// ---- Values -------------------------------------------------------------------

using ValueMap = std::function<float(float value)>;

// value x factor, in single precision.
ValueMap Times(double factor);
// The constant, whatever the value.
ValueMap Always(float constant);
// whenOne for a value of exactly 1, otherwise the other number.
ValueMap ExactlyOneGives(float whenOne, float otherwise);

// The action given map(value) in place of the value.
ValueAction Mapped(ValueMap map, ValueAction action);
EngineAction Mapped(ValueMap map, EngineAction action);

// ---- Current-value array elements ----------------------------------------------
//
// The elements and their names are the arrays' own (state/CurrentValueArrays.h).

using state::At;
using state::AutopilotValue;
using state::Element;
using state::RadioValue;
using state::StateValue;
using state::ValueArray;
using namespace state::elements;

// Only the element := value: a kept value that a later function reads.
ValueAction Store(Element element);

// The setter first; the element takes the value only when the setter succeeded.
ValueAction SetThenStore(ValueAction setter, Element element);
EngineAction SetThenStore(EngineAction setter, Element element);

// The element's new value from its old one and the value.
using Combine = std::function<float(float element, float value)>;

// The element is computed and stored first and then handed to the setter, so it
// keeps its new value when the setter fails.
ValueAction StoreThenSet(Element element, Combine combine, ValueAction setter);

// The combinations of the frequency rows (the element a frequency in MHz or kHz):
// the value becomes the whole part and the fraction stays (121 on 118.25 gives
// 121.25); the whole part stays and the value becomes the fraction (0.5 on
// 118.25 gives 118.5); the value is added to the element rounded to a whole
// number, ties to even (0.25 on 118.7 gives 119.25).
float WholePartReplaced(float element, float value);
float FractionReplaced(float element, float value);
float RoundedBase(float element, float value);
// The value itself.
float ValueReplaced(float element, float value);

// ---- Autopilot holds ----------------------------------------------------------

// A value last read from the simulator, in single precision.
using LastRead = std::function<float(const state::AircraftState&)>;

// hold := value; when the value is exactly 1 the target follows the aircraft:
// target := the last-read value. Neither is stored anywhere.
ValueAction HoldThenTarget(ValueAction hold, ValueAction target, LastRead lastRead);
// The same, and then the element := value (only when both setters succeeded).
ValueAction HoldRow(ValueAction hold, ValueAction target, LastRead lastRead, Element element);

// ---- What several tables name ------------------------------------------------

inline constexpr float kStartPosition = 4;  // the magneto switch turned to start
// Trims go out in radians: degrees times pi (in single precision) / 180.
inline constexpr double kRadiansPerDegree = 0.0174532930056254;

// The bands that the radio steps keep to.
inline constexpr float kAdfBottom = 200;  // kHz
inline constexpr float kAdfTop = 999;
inline constexpr float kNavBottom = 108;             // MHz
inline constexpr float kNavMegahertzWrapFrom = 117;  // a 1 MHz step up from here comes round to the bottom

// ---- Bytes the control functions write themselves -----------------------------

inline constexpr std::int32_t kEngineSelectOffset = 0x0888;
inline constexpr std::int16_t kAntiIceEngines = 4;

// The anti-ice byte of engine 1 to 4.
std::int32_t AntiIceOffset(std::int16_t engine);
// The anti-ice byte of the engine := value as a byte, with its own exchange. As
// for the writers, a write the link refuses is the link's to report.
void WriteAntiIce(ControlContext& context, std::int16_t engine, float value);
// The engine-select byte := the number (an engine, or the engine count), with its
// own exchange. The state reads take the highest set bit of it as the engine
// whose values they decode.
void WriteEngineSelect(ControlContext& context, std::int16_t number);

}  // namespace veltrim::controls
