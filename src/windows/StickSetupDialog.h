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
#include <cstdint>
#include <string>

#include "joystick/AssignmentList.h"
#include "joystick/Stick.h"
#include "windows/StickAxesPage.h"
#include "windows/StickButtonsPage.h"
#include "windows/WindowServices.h"

class QPushButton;
class QTabWidget;

namespace veltrim::windows {

class ExtraButtonsDialog;
class ResponseCurveDialog;

class StickSetupDialog final : public QDialog {
  Q_OBJECT
 public:
  // The dialog's controls, both pages' among them, for the tests that work them
  // as a user would.
  struct Controls : StickAxesPage::Controls, StickButtonsPage::Controls {
    QTabWidget* SSTab1 = nullptr;  // 0 "Analog Inputs", 1 "Button Inputs"
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;
  };

  // Builds the dialog hidden over the stick (Form_Load), then Form_Init.
  // stickFilePath is where OK writes the assignment; a stick file gone meanwhile
  // ends the program through services' fatal end.
  StickSetupDialog(joystick::Stick& stick, const joystick::AssignmentLists& lists, std::string stickFilePath,
                   DialogServices services, QWidget* owner = nullptr);
  ~StickSetupDialog() override;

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

  // Handlers of the dialog's own buttons and of the pages' buttons that open the
  // other dialogs.
  void cmdSens_Click();
  void cmdMore_Click();
  void cmdCancel_Click();
  void cmdOK_Click();
  // A key going down while the key box captures: vk and the Shift/Ctrl/Alt mask.
  void Form_KeyDown(std::int16_t vk, std::int16_t shift);

  const Controls& ControlsForTests() const { return controls_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  void reject() override;  // Esc and a close by the window system are Cancel

 private:
  void BuildTabs(const joystick::AssignmentLists& lists);
  void ShowPollState();

  DialogServices services_;
  joystick::Stick& stick_;
  std::string stickFilePath_;
  Controls controls_;
  StickAxesPage* axesPage_ = nullptr;
  StickButtonsPage* buttonsPage_ = nullptr;
  ExtraButtonsDialog* extraButtons_ = nullptr;
  ResponseCurveDialog* curveEditor_ = nullptr;
};

}  // namespace veltrim::windows
