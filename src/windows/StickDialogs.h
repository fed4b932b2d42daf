#pragma once
// The setup dialogs of the sticks that are set up: each built on the first
// "Stick setup..." of its stick and kept (hidden between uses) until the sticks
// are dropped, when every dialog closes without saving. The assignment lists are
// read once per set-up, when the first dialog is built.
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "joystick/Stick.h"
#include "joystick/StickAssignment.h"
#include "windows/StickSetupDialog.h"

namespace veltrim::windows {

class StickDialogs {
 public:
  // owner: the main window (the dialogs centre on it); programFolder: where the
  // "text" folder with the assignment lists lies.
  StickDialogs(QWidget& owner, std::string programFolder);
  ~StickDialogs();
  StickDialogs(const StickDialogs&) = delete;
  StickDialogs& operator=(const StickDialogs&) = delete;

  // Shows the stick's setup dialog modeless; its OK writes the stick's file in
  // cockpitFolder (ending in "/"). A missing assignment list ends the program
  // after its message.
  void Open(joystick::Stick& stick, const std::string& cockpitFolder);

  // Every dialog closes and is dropped, nothing saved: its stick is going.
  void DropAll();

  // The dialog of stick n while it exists, else nullptr.
  StickSetupDialog* DialogOf(int stickNumber) const;

 private:
  const AssignmentLists& Lists();

  QWidget& owner_;
  std::string programFolder_;
  std::optional<AssignmentLists> lists_;
  std::array<std::unique_ptr<StickSetupDialog>, joystick::kMaxSticks> dialogs_{};
};

}  // namespace veltrim::windows
