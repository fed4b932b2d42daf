/*
 * Holds the Combines and the row builders that button and encoder rows use. A builder picks the
 * base, either a kept element or a value last read from the aircraft state. It passes that base
 * and the row's value to a Combine and hands the result to the setter. Some builders first write
 * the result back into the element and some do not. The transponder rows step one digit each
 * through StepTransponderDigit.
 */
#include "controls/StepRows.h"

#include <cstddef>
#include <utility>

#include "base/NumericRules.h"
#include "controls/ControlValueHelpers.h"

namespace veltrim::controls {

// The zero test is exact: any other base, such as -1 or 0.5, toggles to 0.
float Toggled(float base, float /*value*/) { return base == 0 ? 1.0f : 0.0f; }

Combine ZeroGives(float whenZero, float otherwise) {
  return [whenZero, otherwise](float base, float) { return base == 0 ? whenZero : otherwise; };
}

Combine Step(double step) {
  // Step(-1) on a base of 1013 gives 1012 whatever the value.
  return [step](float base, float) { return num::toSingle(static_cast<double>(base) + step); };
}

Combine PlusValueTimes(double factor) {
  return [factor](float base, float value) {
    // Factor 0.01 on base 0.78 with value -3 gives 0.75.
    return num::toSingle(static_cast<double>(base) + static_cast<double>(value) * factor);
  };
}

ValueAction SetFromElement(Element element, Combine combine, ValueAction setter) {
  return [element, combine = std::move(combine), setter = std::move(setter)](ControlContext& context, float value) {
    // The element is read but not written, so each run starts again from the same element.
    setter(context, combine(At(context.aircraft, element), value));
  };
}

EngineAction SetFromElement(Element element, Combine combine, EngineAction setter) {
  return [element, combine = std::move(combine), setter = std::move(setter)](ControlContext& context,
                                                                             std::int16_t engine, float value) {
    setter(context, engine, combine(At(context.aircraft, element), value));
  };
}

EngineAction StoreThenSet(Element element, Combine combine, EngineAction setter) {
  return [element, combine = std::move(combine), setter = std::move(setter)](ControlContext& context,
                                                                             std::int16_t engine, float value) {
    float& kept = At(context.aircraft, element);
    kept = combine(kept, value);
    setter(context, engine, kept);
  };
}

ValueAction SetFromLastRead(LastRead lastRead, Combine combine, ValueAction setter) {
  return [lastRead = std::move(lastRead), combine = std::move(combine), setter = std::move(setter)](
             ControlContext& context, float value) { setter(context, combine(lastRead(context.aircraft), value)); };
}

ValueAction StepFromLastRead(LastRead lastRead, Element element, Combine combine, ValueAction setter) {
  return [lastRead = std::move(lastRead), element, combine = std::move(combine), setter = std::move(setter)](
             ControlContext& context, float value) {
    float& kept = At(context.aircraft, element);
    // The old element is overwritten, not used as the base. With a last-read 110.5, value 1 and
    // factor 0.05, every run until the next state read stores 110.55.
    kept = combine(lastRead(context.aircraft), value);
    setter(context, kept);
  };
}

FunctionRow ConsecutiveRows(std::int16_t first, std::vector<ValueAction> actions) {
  // Three actions starting at 12 cover codes 12 to 14.
  const auto last = static_cast<std::int16_t>(first + static_cast<std::int16_t>(actions.size()) - 1);
  return CodeRows(first, last,
                  [first, actions = std::move(actions)](ControlContext& context, std::int16_t code, float value) {
                    // The code picks its action: code 14 with first 12 runs actions[2].
                    actions[static_cast<std::size_t>(code - first)](context, value);
                  });
}

FunctionRow TransponderDigitRows(std::int16_t first) {
  const auto last = static_cast<std::int16_t>(first + kTransponderDigits - 1);
  return CodeRows(first, last, [first](ControlContext& context, std::int16_t code, float) {
    // Code first gives position 4 and first + 3 gives position 1.
    const auto position = static_cast<std::int16_t>(kTransponderDigits - (code - first));
    // The row's value is ignored. The step goes by the start settings' decimal separator.
    StepTransponderDigit(context.aircraft, context.radioWriter, position, context.start.DecimalSeparator);
  });
}

}  // namespace veltrim::controls
