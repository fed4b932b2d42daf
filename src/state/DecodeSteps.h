#pragma once
// A state read decodes in small steps, in a fixed order. A step that fails (a
// value outside its field's range, a division by zero, digits that cannot be
// read) is skipped: its target keeps the value it had, the next step runs, and
// nothing is reported. Other errors are not the decoder's and travel on.

#include "base/NumericRules.h"

namespace veltrim::state {

template <typename Step, typename... Args>
void RunDecodeStep(const Step& step, Args&... args) {
  try {
    step(args...);
  } catch (const num::RuntimeError&) {
    // the step's target keeps its previous value
  }
}

template <typename Steps, typename... Args>
void RunDecodeSteps(const Steps& steps, Args&... args) {
  for (const auto& step : steps) RunDecodeStep(step, args...);
}

}  // namespace veltrim::state
