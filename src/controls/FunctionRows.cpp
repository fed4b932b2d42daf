/*
 * Builds the rows of the control-function tables and runs them. Each builder wraps smaller actions
 * in a lambda that captures them by move, so a row is a chain of std::function calls. The chain
 * ends at a writer property, at an element of the aircraft's current-value arrays, or at a byte
 * written through the link. RunFunctionRow finds the row by binary search over the code ranges and
 * calls its action once. A num::RuntimeError thrown anywhere in the chain ends the row and becomes
 * status text, while the writes and stores made before it stay.
 */
#include "controls/FunctionRows.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/NumericRules.h"

namespace veltrim::controls {
namespace {

// Anti-ice byte of engine 1; AntiIceOffset derives the other engines' bytes from it through
// EngineWriter::EngineOffset.
constexpr std::int32_t kAntiIceEngine1Offset = 0x08B2;
// EngineRows spans this many codes, one per engine.
constexpr std::int16_t kEngineRowCount = 4;

double Whole(float element) { return num::intPart(element); }

}  // namespace

FunctionRow Row(std::int16_t code, ValueAction action) { return Row(code, code, std::move(action)); }

FunctionRow Row(std::int16_t first, std::int16_t last, ValueAction action) {
  // The code is dropped, so every code in the range runs the same action with the value.
  return CodeRows(first, last, [action = std::move(action)](ControlContext& context, std::int16_t, float value) {
    action(context, value);
  });
}

FunctionRow CodeRows(std::int16_t first, std::int16_t last, CodeAction action) {
  return FunctionRow{first, last, std::move(action)};
}

// An empty action makes HasVisibleEffect false, and RunFunctionRow then returns without calling
// anything.
FunctionRow NoVisibleEffect(std::int16_t first, std::int16_t last) { return FunctionRow{first, last, {}}; }
FunctionRow NoVisibleEffect(std::int16_t code) { return NoVisibleEffect(code, code); }

FunctionRow EngineRows(std::int16_t first, EngineAction action, EngineSelect select) {
  const auto last = static_cast<std::int16_t>(first + kEngineRowCount - 1);
  return CodeRows(first, last,
                  [first, select, action = std::move(action)](ControlContext& context, std::int16_t code, float value) {
                    // Engine numbers follow code order from 1: with first 25, code 27 acts on
                    // engine 3.
                    const auto engine = static_cast<std::int16_t>(code - first + 1);
                    action(context, engine, value);
                    // The select byte is written only after the action returns, so an action that
                    // throws leaves it unwritten.
                    if (select == EngineSelect::Written) WriteEngineSelect(context, engine);
                  });
}

ValueAction AllEngines(ValueAction action) {
  return [action = std::move(action)](ControlContext& context, float value) {
    action(context, value);
    // The engine count goes out as the select byte, and only when the action succeeded.
    WriteEngineSelect(context, context.aircraft.EngineCount);
  };
}

const FunctionRow* FindRow(const FunctionTable& table, std::int16_t code) {
  // With rows sorted and not overlapping, this finds the first row whose last is at least code. In
  // the encoder table, code 8 passes row 7 and stops at row 9.
  const auto row = std::lower_bound(table.begin(), table.end(), code,
                                    [](const FunctionRow& r, std::int16_t c) { return r.last < c; });
  // Row 9 starts above 8, so code 8 falls in a gap and has no row.
  if (row == table.end() || row->first > code) return nullptr;
  return &*row;
}

void RunFunctionRow(const FunctionTable& table, std::string_view procedureName, ControlContext& context,
                    std::int16_t code, float value) {
  const FunctionRow* row = FindRow(table, code);
  if (row == nullptr || !row->HasVisibleEffect()) return;
  try {
    row->action(context, code, value);
  } catch (const num::RuntimeError& error) {
    context.status.SetStatusText(2, std::string(procedureName) + " " + error.description());
  }
}

EngineAction SetEngine(void (simlink::EngineWriter::*property)(std::int16_t, float)) {
  return [property](ControlContext& context, std::int16_t engine, float value) {
    (context.engineWriter.*property)(engine, value);
  };
}

ValueMap Times(double factor) {
  return [factor](float value) { return num::toSingle(static_cast<double>(value) * factor); };
}

ValueMap Always(float constant) {
  return [constant](float) { return constant; };
}

ValueMap ExactlyOneGives(float whenOne, float otherwise) {
  // The comparison is exact: 0.999 gives otherwise.
  return [whenOne, otherwise](float value) { return value == 1.0f ? whenOne : otherwise; };
}

ValueAction Mapped(ValueMap map, ValueAction action) {
  return [map = std::move(map), action = std::move(action)](ControlContext& context, float value) {
    action(context, map(value));
  };
}

EngineAction Mapped(ValueMap map, EngineAction action) {
  return [map = std::move(map), action = std::move(action)](ControlContext& context, std::int16_t engine, float value) {
    action(context, engine, map(value));
  };
}

ValueAction Store(Element element) {
  return [element](ControlContext& context, float value) { At(context.aircraft, element) = value; };
}

ValueAction SetThenStore(ValueAction setter, Element element) {
  return [setter = std::move(setter), element](ControlContext& context, float value) {
    // If the setter throws, the element keeps its old value.
    setter(context, value);
    At(context.aircraft, element) = value;
  };
}

EngineAction SetThenStore(EngineAction setter, Element element) {
  return [setter = std::move(setter), element](ControlContext& context, std::int16_t engine, float value) {
    setter(context, engine, value);
    At(context.aircraft, element) = value;
  };
}

ValueAction StoreThenSet(Element element, Combine combine, ValueAction setter) {
  return [element, combine = std::move(combine), setter = std::move(setter)](ControlContext& context, float value) {
    // A reference into the aircraft's arrays, so the assignment below updates the kept element
    // itself. If combine throws, the assignment never happens.
    float& kept = At(context.aircraft, element);
    kept = combine(kept, value);
    setter(context, kept);
  };
}

float WholePartReplaced(float element, float value) {
  // The element's fraction plus the value: 118.25 and 121 give 0.25 + 121 = 121.25.
  return num::toSingle(static_cast<double>(element) - Whole(element) + value);
}

float FractionReplaced(float element, float value) { return num::toSingle(Whole(element) + value); }

float RoundedBase(float element, float value) {
  // num::toLong rounds the element: 118.7 becomes 119, and adding 0.25 gives 119.25.
  return num::toSingle(static_cast<double>(num::toLong(element)) + value);
}

float ValueReplaced(float, float value) { return value; }

ValueAction HoldThenTarget(ValueAction hold, ValueAction target, LastRead lastRead) {
  return [hold = std::move(hold), target = std::move(target), lastRead = std::move(lastRead)](ControlContext& context,
                                                                                              float value) {
    hold(context, value);
    // The hold is written first, so a failing hold skips the target as well.
    if (value == 1.0f) target(context, lastRead(context.aircraft));
  };
}

ValueAction HoldRow(ValueAction hold, ValueAction target, LastRead lastRead, Element element) {
  // SetThenStore stores the element only after both the hold and the target returned.
  return SetThenStore(HoldThenTarget(std::move(hold), std::move(target), std::move(lastRead)), element);
}

std::int32_t AntiIceOffset(std::int16_t engine) {
  // An engine outside 1 to kAntiIceEngines raises before any offset is worked out or written.
  if (engine < 1 || engine > kAntiIceEngines) num::raise(num::ErrorCode::SubscriptOutOfRange);
  // EngineOffset takes the engine 0-based, so engine 1 is index 0.
  return EngineWriter::EngineOffset(kAntiIceEngine1Offset, engine - 1);
}

void WriteAntiIce(ControlContext& context, std::int16_t engine, float value) {
  const std::int32_t offset = AntiIceOffset(engine);
  const std::uint8_t byte = num::toByte(value);
  simlink::LeftToTheLink(context.link.WriteOffsetByte(offset, 1, byte));
}

void WriteEngineSelect(ControlContext& context, std::int16_t number) {
  const std::uint8_t byte = num::toByte(number);
  simlink::LeftToTheLink(context.link.WriteOffsetByte(kEngineSelectOffset, 1, byte));
}

}  // namespace veltrim::controls
