/*
 * Keeps at most one setup dialog per stick number, in the slot of the stick's MyID: Open builds it
 * on first use and shows it, DialogOf looks it up, and DropAll destroys every one.
 */
#include "windows/StickDialogs.h"

#include "joystick/StickFile.h"

namespace veltrim::windows {

StickDialogs::StickDialogs(QWidget& owner, DialogServices services) : owner_(owner), services_(services) {}

StickDialogs::~StickDialogs() = default;

void StickDialogs::Open(joystick::Stick& stick, const std::string& cockpitFolder,
                        const joystick::AssignmentLists& lists) {
  const int n = stick.MyID();
  // A stick number outside 0 to kMaxSticks-1 has no slot, so nothing opens.
  if (n < 0 || n >= joystick::kMaxSticks) return;
  auto& dialog = dialogs_[static_cast<std::size_t>(n)];
  // Built only once: later Opens reuse it with the lists and file path it got the first time.
  if (!dialog) {
    dialog =
        std::make_unique<StickSetupDialog>(stick, lists, joystick::StickFilePath(cockpitFolder, n), services_, &owner_);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void StickDialogs::DropAll() {
  for (auto& dialog : dialogs_) dialog.reset();
}

StickSetupDialog* StickDialogs::DialogOf(int stickNumber) const {
  if (stickNumber < 0 || stickNumber >= joystick::kMaxSticks) return nullptr;
  return dialogs_[static_cast<std::size_t>(stickNumber)].get();
}

}  // namespace veltrim::windows
