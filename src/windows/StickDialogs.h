#pragma once
// The setup dialogs of the sticks that are set up: each built on the first
// "Stick setup..." of its stick and kept (hidden between uses) until the sticks
// are dropped, when every dialog closes without saving. The assignment lists they
// offer are those the set-up of the sticks read.
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "joystick/AssignmentList.h"
#include "joystick/Stick.h"
#include "joystick/StickAssignment.h"
#include "windows/StickSetupDialog.h"
#include "windows/WindowServices.h"

namespace veltrim::windows {

class StickDialogs {
 public:
  // owner: the main window (the dialogs centre on it); services: the boxes the
  // dialogs show and the fatal end an OK meets when the stick file has gone.
  StickDialogs(QWidget& owner, DialogServices services);
  ~StickDialogs();
  StickDialogs(const StickDialogs&) = delete;
  StickDialogs& operator=(const StickDialogs&) = delete;

  // Shows the stick's setup dialog modeless, built over lists the first time;
  // its OK writes the stick's file in cockpitFolder (ending in "/").
  void Open(joystick::Stick& stick, const std::string& cockpitFolder, const joystick::AssignmentLists& lists);

  // Every dialog closes and is dropped, nothing saved: its stick is going.
  void DropAll();

  // The dialog of stick n while it exists, else nullptr.
  StickSetupDialog* DialogOf(int stickNumber) const;

 private:
  QWidget& owner_;
  DialogServices services_;
  std::array<std::unique_ptr<StickSetupDialog>, joystick::kMaxSticks> dialogs_{};
};

}  // namespace veltrim::windows
