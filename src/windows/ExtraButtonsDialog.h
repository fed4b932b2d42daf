#pragma once
// The dialog for buttons 5 to 15 of a coded button box: the eleven buttons that
// two or more of the box's four lines make together, each with a push-button
// function or a key. Its edits land in the stick's assignment at once; the stick
// dialog's OK writes them to the stick file.
#include <QDialog>
#include <array>
#include <cstdint>

#include "joystick/AssignmentList.h"
#include "joystick/StickAssignment.h"
#include "joystick/StickPollState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace veltrim::windows {

class ActivityMark;
class KeyBox;

class ExtraButtonsDialog final : public QDialog {
  Q_OBJECT
 public:
  // The dialog's controls, for the tests that work them as a user would.
  struct Controls {
    QGroupBox* buttonsFrame = nullptr;
    std::array<ActivityMark*, joystick::kCodedButtonCount> shpOnOff{};
    std::array<QRadioButton*, joystick::kCodedButtonCount> optSwitches{};
    // The "Active" and "Name" headers of the three columns, left to right.
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* chkKeyBtn = nullptr;
    QComboBox* cboButtons = nullptr;
    KeyBox* txtKeyBtn = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;
  };

  // Form_Load: builds the dialog hidden and fills its list from the button list.
  ExtraButtonsDialog(joystick::StickAssignment& assignment, const joystick::AssignmentList& buttons, QWidget* owner);

  std::int16_t MyID() const { return assignment_.MyID; }
  int SelectedButton() const;  // 0 for button 5; -1 when none is selected
  void ShowPollState(const joystick::StickPollState& poll);

  void Form_Activate();
  void optSwitches_Click(int index);
  void chkKeyBtn_Click();
  void cboButtons_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void Form_KeyDown(std::int16_t vk, std::int16_t shift);

  const Controls& ControlsForTests() const { return controls_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Esc is Cancel

 private:
  void StoreMoreButtonFunction();

  Controls controls_;
  joystick::StickAssignment& assignment_;
};

}  // namespace veltrim::windows
