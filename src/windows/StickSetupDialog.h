#pragma once
// The setup dialog of one stick: its four axes (function, null zone, damping,
// inversion, or two axis encoders with their acceleration) on one page, its
// buttons 1 to 4 (function or key, push button or on/off switch, or two button
// encoders) on the other. Every edit lands in the stick's assignment at once, so
// the next poll acts on it; OK writes the stick file, Cancel only hides the dialog.
//
// Event rule of the dialog: a check box or option button set from code runs its
// handling only when its value changes, a text box's change handling runs on every
// change of its text, a list row selected with SelectComboIndex runs none, and a
// row chosen by the user runs the list's click handling.
#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "joystick/AssignmentList.h"
#include "joystick/Stick.h"
#include "windows/WindowServices.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace veltrim::windows {

class ActivityMark;
class ExtraButtonsDialog;
class KeyBox;
class ResponseCurveDialog;
struct CapturedKey;

class StickSetupDialog final : public QDialog {
  Q_OBJECT
 public:
  // Builds the dialog hidden over the stick (Form_Load), then Form_Init.
  // stickFilePath is where OK writes the assignment; a stick file gone meanwhile
  // ends the program through services' fatal end.
  StickSetupDialog(joystick::Stick& stick, const joystick::AssignmentLists& lists, std::string stickFilePath,
                   DialogServices services, QWidget* owner = nullptr);
  ~StickSetupDialog() override;

  void SetAxisCoderState();
  void SetBtnCoderState();
  void Form_Activate();
  void Form_Init();

  joystick::StickAssignment& Assignment() { return stick_.Assignment(); }
  std::int16_t MyID() const { return stick_.MyID(); }
  ExtraButtonsDialog& ExtraButtons() { return *extraButtons_; }
  // The curve editor while it is open, else nullptr.
  ResponseCurveDialog* CurveEditor() const { return curveEditor_; }
  // The axis and button selected now; -1 when none is.
  int SelectedAxis() const;
  int SelectedButton() const;

  // Handlers, as the controls run them.
  void optAxes_Click(int index);
  void optSwitches_Click(int index);
  void OnOff_Click(int index);
  void chkKeyBtn_Click();
  void cboAxes_Click();
  void cboACoder_Click();
  void cboSwitches_Click();
  void cboButtons_Click();
  void cboCoder_Click();
  void txtNull_Change(int index);
  void txtAccA_Change(int index);
  void txtAccBtn_Change(int index);
  void cmdCoderAxis_Click();
  void cmdCoderBtn_Click();
  void cmdSens_Click();
  void cmdMore_Click();
  void cmdCancel_Click();
  void cmdOK_Click();
  // A key going down while the key box captures: vk and the Shift/Ctrl/Alt mask.
  void Form_KeyDown(std::int16_t vk, std::int16_t shift);

  bool DialogReady = false;

  // Controls.
  QTabWidget* SSTab1 = nullptr;  // 0 "Analog Inputs", 1 "Button Inputs"
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdOK = nullptr;

  std::array<ActivityMark*, 4> shpAxis{};
  std::array<QLineEdit*, 4> txtValue{};
  std::array<QRadioButton*, 4> optAxes{};
  std::array<QLineEdit*, 4> txtNull{};
  std::array<QCheckBox*, 4> chkDamp{};
  std::array<QCheckBox*, 4> chkInvert{};
  std::array<QLineEdit*, 4> txtAccA{};
  QLabel* lblValue = nullptr;
  QLabel* lblAxisName = nullptr;
  QLabel* lblNull = nullptr;
  QLabel* lblDamp = nullptr;
  QLabel* lblInv = nullptr;
  QLabel* lblAccA = nullptr;
  QComboBox* cboAxes = nullptr;
  QComboBox* cboACoder = nullptr;
  QPushButton* cmdCoderAxis = nullptr;
  QPushButton* cmdSens = nullptr;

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

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  void reject() override;  // Esc and a close by the window system are Cancel

 private:
  void BuildAxesPage(QWidget* page);
  void BuildButtonsPage(QWidget* page);
  void ConnectHandlers();
  void ShowAssignment();
  void ShowPollState();
  void StoreAxisFunction();
  void StoreButtonFunction();
  bool AnyOnOffChecked() const;

  DialogServices services_;
  joystick::Stick& stick_;
  std::string stickFilePath_;
  ExtraButtonsDialog* extraButtons_ = nullptr;
  ResponseCurveDialog* curveEditor_ = nullptr;
};

}  // namespace veltrim::windows
