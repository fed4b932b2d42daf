#pragma once
#include "platform/MessageBoxService.h"

namespace veltrim::platform {

// Message boxes as real Qt dialogs. When the environment variable
// VELTRIM_MESSAGEBOX_LOG names a file, no dialog is shown: each box is appended to
// that file as one line "title<TAB>icon<TAB>text" (line breaks in the text written
// as \n) and answered with VELTRIM_MESSAGEBOX_ANSWER ("ok", "cancel", "yes", "no";
// default: the first button), after VELTRIM_MESSAGEBOX_HOLD_MS milliseconds when
// that is set, during which events run as they do under a shown box. End-to-end
// tests use this to see and answer boxes.
class QtMessageBoxes final : public MessageBoxService {
 public:
  MessageAnswer show(const MessageBoxRequest& request) override;
};

// The line that the recording mode writes for a box (without the line end).
std::string describeMessageBox(const MessageBoxRequest& request);

}  // namespace veltrim::platform
