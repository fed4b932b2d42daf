#pragma once
// The "Button Inputs" page of a stick's setup dialog: buttons 1 to 4, each with a
// function or a key, a push button or an on/off switch, or two button encoders
// with their acceleration. Every edit lands in the stick's assignment at once.
#include <QWidget>
#include <array>
#include <cstdint>

#include "joystick/AssignmentList.h"
#include "joystick/StickAssignment.h"
#include "joystick/StickPollState.h"
#include "platform/MessageBoxService.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltrim::windows {

class ActivityMark;
class KeyBox;

class StickButtonsPage final : public QWidget {
  Q_OBJECT
 public:
  // The page's controls, for the tests that work them as a user would.
  struct Controls {
    QGroupBox* buttonsFrame = nullptr;
    std::array<ActivityMark*, 4> shpOnOff{};
    std::array<QRadioButton*, 4> optSwitches{};
    std::array<QCheckBox*, 4> OnOff{};
    std::array<QLineEdit*, 4> txtAccBtn{};
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblAccBtn = nullptr;
    QComboBox* cboSwitches = nullptr;
    QComboBox* cboButtons = nullptr;
    QComboBox* cboCoder = nullptr;
    KeyBox* txtKeyBtn = nullptr;
    QCheckBox* chkKeyBtn = nullptr;
    QPushButton* cmdCoderBtn = nullptr;
    QPushButton* cmdMore = nullptr;
  };

  // lists: the functions of switches, push buttons and button encoders;
  // messageBoxes: where a key refused for a switch is said.
  StickButtonsPage(joystick::StickAssignment& assignment, const joystick::AssignmentLists& lists,
                   platform::MessageBoxService& messageBoxes);

  // The buttons' frame as wide as the dialog's width, once the dialog has one.
  void FitFrameTo(int dialogWidth);

  // The dialog's start: the accelerations and switch types on their boxes, without
  // their handling; from then on the boxes' handling runs. Then the layout of the
  // buttons' mode with button 1 (or encoder 1) selected.
  void ShowAssignment();
  void SelectFirstButton();

  void SetBtnCoderState();
  void ShowPollState(const joystick::StickPollState& poll);

  // The button selected now; -1 when none is.
  int SelectedButton() const;

  // Handlers, as the controls run them.
  void optSwitches_Click(int index);
  void OnOff_Click(int index);
  void chkKeyBtn_Click();
  void cboSwitches_Click();
  void cboButtons_Click();
  void cboCoder_Click();
  void txtAccBtn_Change(int index);
  void cmdCoderBtn_Click();
  // A key going down while the key box captures: vk and the Shift/Ctrl/Alt mask.
  void txtKeyBtn_KeyDown(std::int16_t vk, std::int16_t shift);

  const Controls& ControlsForTests() const { return controls_; }

 signals:
  // "Button 5-15..." was pressed.
  void moreButtonsChosen();

 private:
  void BuildControls();
  void ConnectHandlers();
  void ShowButtonsLayout();
  void ShowEncodersLayout();
  void StoreButtonFunction();
  bool AnyOnOffChecked() const;

  Controls controls_;
  joystick::StickAssignment& assignment_;
  platform::MessageBoxService& messageBoxes_;
  bool DialogReady = false;  // the switch types are shown: their boxes' handling runs
};

}  // namespace veltrim::windows
