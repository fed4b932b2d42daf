#pragma once
// A failure the program cannot go on from, and the handler that ends the program
// with it. The application has the one handler; whatever can meet such a failure
// is handed it and reports there, and nothing after the report runs.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/MessageBoxService.h"

namespace veltrim::platform {

struct FatalFailure {
  // The box that says why, when there is one.
  std::optional<MessageBoxRequest> message;
  // The text for status panel 1, the log and standard error; empty when the box
  // says it all.
  std::string statusText;
};

// Reports the failure and ends the program: it does not return.
using FatalHandler = std::function<void(const FatalFailure&)>;

[[noreturn]] inline void EndFatally(const FatalHandler& handler, const FatalFailure& failure) {
  handler(failure);
  std::abort();  // a handler that came back would leave the program going on from a failure
}

}  // namespace veltrim::platform
