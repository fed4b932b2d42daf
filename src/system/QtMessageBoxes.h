#pragma once
#include <optional>
#include <string>
#include <utility>

#include "platform/MessageBoxService.h"

namespace veltrim::system {

// Boxes written to a file and answered without a dialog (the end-to-end tests'
// seam; the start-up fills it from VELTRIM_MESSAGEBOX_LOG, _ANSWER and _HOLD_MS).
struct MessageBoxRecording {
  std::string logPath;                            // each box appended as one line (describeMessageBox)
  std::optional<platform::MessageAnswer> answer;  // none: the first button
  std::optional<int> holdMs;                      // keep each box "open" this long, events running
};

// The answer a recording gives for VELTRIM_MESSAGEBOX_ANSWER's text ("ok",
// "cancel", "yes", "no"; anything else is OK).
platform::MessageAnswer RecordedAnswerNamed(const std::string& name);

// Message boxes as real Qt dialogs, or, with a recording, no dialog: each box is
// appended to the recording's file as one line "title<TAB>icon<TAB>text" (line
// breaks in the text written as \n) and answered with the recording's answer
// (default: the first button), after its hold when it has one, during which
// events run as they do under a shown box.
class QtMessageBoxes final : public platform::MessageBoxService {
 public:
  explicit QtMessageBoxes(std::optional<MessageBoxRecording> recording = std::nullopt)
      : recording_(std::move(recording)) {}
  platform::MessageAnswer show(const platform::MessageBoxRequest& request) override;

 private:
  std::optional<MessageBoxRecording> recording_;
};

// The line that the recording mode writes for a box (without the line end).
std::string describeMessageBox(const platform::MessageBoxRequest& request);

}  // namespace veltrim::system
