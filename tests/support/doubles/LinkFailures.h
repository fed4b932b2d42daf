#pragma once
// What the application does with a fatal failure, for tests without it: the
// failure's box (when it has one and boxes are given), its text on status panel 1
// (when there is one) and the end (recorded by an EndRecorder as ProgramEnded).
#include <string>

#include "platform/FatalFailure.h"
#include "platform/Platform.h"
#include "support/doubles/ServiceDoubles.h"

namespace veltrim::test {

inline platform::FatalHandler StatusThenEnd(StatusRecorder& status, platform::ProgramEnd& end,
                                            platform::MessageBoxService* boxes = nullptr) {
  return [&status, &end, boxes](const platform::FatalFailure& failure) {
    if (failure.message && boxes != nullptr) boxes->show(*failure.message);
    if (!failure.statusText.empty()) status.SetStatusText(1, failure.statusText);
    end.endNow(1);
  };
}

}  // namespace veltrim::test
