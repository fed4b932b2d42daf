/*
 * Builds a fixed-size dialog with one radio button and activity mark for each coded button, four
 * to a column, plus a shared function list and key box beneath them. Choosing a radio button loads
 * that button's stored code into the list or the key box, whichever Send Key selects. Choosing a
 * list row or pressing a key writes the new code straight into the assignment, which the dialog
 * holds by reference. OK and Cancel both just hide the dialog, and ShowPollState lights the marks
 * from a poll.
 */
#include "windows/ExtraButtonsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <utility>

#include "controls/KeyCodes.h"
#include "windows/ActivityMark.h"
#include "windows/FunctionList.h"
#include "windows/KeyBox.h"
#include "windows/SetupDialogLook.h"

namespace veltrim::windows {
namespace {

constexpr int kDialogWidth = 420;
constexpr int kDialogHeight = 252;
constexpr int kRowsPerColumn = 4;
constexpr int kColumnWidth = 136;

}  // namespace

ExtraButtonsDialog::ExtraButtonsDialog(joystick::StickAssignment& assignment, const joystick::AssignmentList& buttons,
                                       QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      assignment_(assignment) {
  setObjectName(QStringLiteral("frmCMore"));
  UseSetupDialogBackground(*this);
  setFixedSize(kDialogWidth, kDialogHeight);

  controls_.buttonsFrame = new QGroupBox(QStringLiteral("Buttons"), this);
  controls_.buttonsFrame->setGeometry(6, 4, kDialogWidth - 12, 206);
  // Each pair holds a column's Active and Name label pointers; the loop below fills them through
  // these pointers to the Controls fields.
  const std::array<std::pair<QLabel**, QLabel**>, 3> headers = {{{&controls_.Label6, &controls_.Label4},
                                                                 {&controls_.Label2, &controls_.Label1},
                                                                 {&controls_.Label5, &controls_.Label3}}};
  for (int column = 0; column < 3; ++column) {
    const int left = 8 + column * kColumnWidth;
    auto [active, name] = headers[static_cast<std::size_t>(column)];
    *active = new QLabel(QStringLiteral("Active"), controls_.buttonsFrame);
    (*active)->setGeometry(left, 18, 40, 16);
    *name = new QLabel(QStringLiteral("Name"), controls_.buttonsFrame);
    (*name)->setGeometry(left + 40, 18, 60, 16);
  }
  for (int k = 0; k < joystick::kCodedButtonCount; ++k) {
    // Button k sits in column k / 4 and row k % 4, so k = 5 lands in column 1, row 1, at left 8 +
    // 136 = 144.
    const int left = 8 + (k / kRowsPerColumn) * kColumnWidth;
    const int top = Twips(600) - 2 + (k % kRowsPerColumn) * kRowStep;
    controls_.shpOnOff[k] = new ActivityMark(controls_.buttonsFrame);
    controls_.shpOnOff[k]->setGeometry(left + 10, top + 6, 10, 10);
    controls_.optSwitches[k] = new QRadioButton(QStringLiteral("Button %1").arg(k + 5), controls_.buttonsFrame);
    controls_.optSwitches[k]->setGeometry(left + 40, top, 90, kRowHeight);
  }
  controls_.chkKeyBtn = new QCheckBox(QStringLiteral("Send Key"), controls_.buttonsFrame);
  controls_.chkKeyBtn->setGeometry(8, 172, 84, kRowHeight);
  controls_.cboButtons = new QComboBox(controls_.buttonsFrame);
  controls_.cboButtons->setGeometry(96, 172, 300, kRowHeight);
  // Placed on the same spot as the list; the two are always shown one at a time, never together.
  controls_.txtKeyBtn = new KeyBox(controls_.buttonsFrame);
  controls_.txtKeyBtn->setGeometry(96, 172, 300, kRowHeight);
  controls_.txtKeyBtn->hide();

  controls_.cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  controls_.cmdCancel->setGeometry(kDialogWidth - 176, kDialogHeight - 34, 80, 26);
  controls_.cmdOK = new QPushButton(QStringLiteral("OK"), this);
  controls_.cmdOK->setGeometry(kDialogWidth - 88, kDialogHeight - 34, 80, 26);
  controls_.cmdOK->setDefault(true);

  FillFunctionList(*controls_.cboButtons, buttons);

  for (int k = 0; k < joystick::kCodedButtonCount; ++k) {
    // toggled also fires on the button being unchecked, so only the newly checked button loads its
    // function.
    connect(controls_.optSwitches[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) optSwitches_Click(k);
    });
  }
  // toggled also fires when optSwitches_Click sets the box from code, so chkKeyBtn_Click runs then
  // too.
  connect(controls_.chkKeyBtn, &QCheckBox::toggled, this, [this] { chkKeyBtn_Click(); });
  // activated comes only from a user's choice, so the selection made by PositionListOnCode stores
  // nothing.
  connect(controls_.cboButtons, &QComboBox::activated, this, [this] { cboButtons_Click(); });
  connect(controls_.txtKeyBtn, &KeyBox::keyCaptured, this,
          [this](CapturedKey key) { Form_KeyDown(key.vk, key.modifiers); });
  connect(controls_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(controls_.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

int ExtraButtonsDialog::SelectedButton() const {
  for (int k = 0; k < joystick::kCodedButtonCount; ++k) {
    if (controls_.optSwitches[k]->isChecked()) return k;
  }
  return -1;
}

void ExtraButtonsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs on each showing, so the title follows the stick and button 5 is selected again.
  Form_Activate();
}

void ExtraButtonsDialog::Form_Activate() {
  setWindowTitle(QStringLiteral("Joystick #%1 setup - Assign 4 additional buttons").arg(MyID() + 1));
  // When button 5 was not already checked, its toggled signal runs optSwitches_Click for it.
  controls_.optSwitches[0]->setChecked(true);
}

void ExtraButtonsDialog::optSwitches_Click(int index) {
  const std::int16_t function = assignment_.CodedButtons[index];
  PositionListOnCode(*controls_.cboButtons, function);
  const bool key = controls::IsKeyCode(function);
  // If this changes the box, chkKeyBtn_Click puts the raw number in the key box; the display text
  // set below then replaces it, which is why this order matters.
  controls_.chkKeyBtn->setChecked(key);
  controls_.cboButtons->setVisible(!key);
  controls_.txtKeyBtn->setVisible(key);
  if (key) controls_.txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(function)));
}

void ExtraButtonsDialog::chkKeyBtn_Click() {
  const bool key = controls_.chkKeyBtn->isChecked();
  const int k = SelectedButton();
  // Switching to key mode only changes what is shown; the stored code stays until a row is chosen
  // or a key is captured.
  if (key && k >= 0) controls_.txtKeyBtn->setText(QString::number(assignment_.CodedButtons[k]));
  controls_.txtKeyBtn->setVisible(key);
  controls_.cboButtons->setVisible(!key);
}

void ExtraButtonsDialog::cboButtons_Click() { StoreMoreButtonFunction(); }

void ExtraButtonsDialog::StoreMoreButtonFunction() {
  const int k = SelectedButton();
  if (k < 0) return;
  // With no row shown, the stored code is left as it was; the tooltip is updated either way.
  if (const auto code = ChosenCode(*controls_.cboButtons)) assignment_.CodedButtons[k] = *code;
  ShowChosenRowAsTooltip(*controls_.cboButtons);
}

void ExtraButtonsDialog::Form_KeyDown(std::int16_t vk, std::int16_t shift) {
  // Stored at once in the selected button. The key box shows the code's display text even when no
  // button is selected.
  const std::int16_t code = controls::EncodeKeyCode(shift, vk);
  const int k = SelectedButton();
  if (k >= 0) assignment_.CodedButtons[k] = code;
  controls_.txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(code)));
}

void ExtraButtonsDialog::cmdOK_Click() { hide(); }

// The edits are already in the assignment, so Cancel, like OK, only hides the dialog and undoes
// nothing.
void ExtraButtonsDialog::cmdCancel_Click() { hide(); }

void ExtraButtonsDialog::reject() { cmdCancel_Click(); }

void ExtraButtonsDialog::ShowPollState(const joystick::StickPollState& poll) {
  for (int k = 0; k < joystick::kCodedButtonCount; ++k) {
    // The coded buttons' lit flags come after the kButtonCount plain ones, so k = 0 reads
    // ButtonLit[kButtonCount].
    controls_.shpOnOff[k]->SetLit(poll.ButtonLit[joystick::kButtonCount + k]);
  }
}

}  // namespace veltrim::windows
