#include "windows/StickDialogs.h"

#include "base/Log.h"
#include "joystick/StickFile.h"
#include "platform/FileChecks.h"

namespace veltrim::windows {
namespace {

joystick::AssignmentList readList(const std::string& programFolder, const char* name) {
  const std::string path = joystick::AssignmentListPath(programFolder, name);
  platform::RequireFile(path);
  joystick::AssignmentList list = joystick::ReadAssignmentList(path, joystick::CommentRuleOf(name));
  // A record the list cannot offer is left out; the log says which.
  for (const std::string& problem : list.problems) base::WriteLog(path + ": " + problem);
  return list;
}

}  // namespace

StickDialogs::StickDialogs(QWidget& owner, std::string programFolder)
    : owner_(owner), programFolder_(std::move(programFolder)) {}

StickDialogs::~StickDialogs() = default;

const AssignmentLists& StickDialogs::Lists() {
  if (!lists_) {
    lists_ = AssignmentLists{
        readList(programFolder_, joystick::kAnalogListFile), readList(programFolder_, joystick::kSwitchListFile),
        readList(programFolder_, joystick::kButtonListFile), readList(programFolder_, joystick::kEncoderListFile)};
  }
  return *lists_;
}

void StickDialogs::Open(joystick::Stick& stick, const std::string& cockpitFolder) {
  const int n = stick.MyID();
  if (n < 0 || n >= joystick::kMaxSticks) return;
  auto& dialog = dialogs_[static_cast<std::size_t>(n)];
  if (!dialog) {
    dialog = std::make_unique<StickSetupDialog>(stick, Lists(), joystick::StickFilePath(cockpitFolder, n), &owner_);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void StickDialogs::DropAll() {
  for (auto& dialog : dialogs_) dialog.reset();
  lists_.reset();
}

StickSetupDialog* StickDialogs::DialogOf(int stickNumber) const {
  if (stickNumber < 0 || stickNumber >= joystick::kMaxSticks) return nullptr;
  return dialogs_[static_cast<std::size_t>(stickNumber)].get();
}

}  // namespace veltrim::windows
