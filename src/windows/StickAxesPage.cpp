/*
 * Builds the analog page and binds each control to the stick's assignment, so every handler writes
 * straight into assignment_.Axes. The R axis's mode picks one of two layouts: four axes, or two
 * encoders on rows 0 and 2. SetAxisCoderState switches between them by showing and hiding the same
 * controls. Selecting a row positions the list on that axis's function and makes it the stick's
 * ChannelID. The lists are filled before the handlers are connected, so that filling runs no
 * handling.
 */
#include "windows/StickAxesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "windows/ActivityMark.h"
#include "windows/FunctionList.h"
#include "windows/NumberBoxText.h"
#include "windows/SetupDialogLook.h"

namespace veltrim::windows {
namespace {

using joystick::kAxisEncoder;
using joystick::kAxisNormal;

// Index of the R axis, whose mode alone decides whether the page shows axes or encoders.
constexpr int kAxisR = 3;

const std::array<QString, 4> kAxisCaptions = {QStringLiteral("X-Axis"), QStringLiteral("Y-Axis"),
                                              QStringLiteral("Z-Axis"), QStringLiteral("R-Axis")};

}  // namespace

StickAxesPage::StickAxesPage(joystick::StickAssignment& assignment, const joystick::AssignmentList& analog,
                             const joystick::AssignmentList& encoders)
    : assignment_(assignment) {
  UseSetupDialogBackground(*this);
  BuildControls();
  FillFunctionList(*controls_.cboAxes, analog);
  FillFunctionList(*controls_.cboACoder, encoders);
  // Value boxes start at "0"; they are disabled, so only ShowPollState changes them later.
  for (QLineEdit* box : controls_.txtValue) box->setText(QStringLiteral("0"));
  ConnectHandlers();
}

void StickAxesPage::BuildControls() {
  Controls& c = controls_;
  c.lblValue = Header(QStringLiteral("Value"), this, 20, 6);
  c.lblAxisName = Header(QStringLiteral("Name"), this, 76, 6);
  c.lblNull = Header(QStringLiteral("Null zone"), this, 160, 6);
  c.lblDamp = Header(QStringLiteral("Damp"), this, 222, 6, 40);
  c.lblInv = Header(QStringLiteral("Invert Axis"), this, 266, 6, 80);
  c.lblAccA = Header(QStringLiteral("Accelleration"), this, 266, 6, 80);
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    // Rows lie kRowStep (32 px) apart: row 2's top is 26 + 2 × 32 = 90.
    const int top = 26 + a * kRowStep;
    c.shpAxis[a] = new ActivityMark(this);
    c.shpAxis[a]->setGeometry(6, top + 6, 10, 10);
    c.txtValue[a] = NumberBox(this, 20, top, 48);
    c.txtValue[a]->setEnabled(false);
    c.optAxes[a] = new QRadioButton(kAxisCaptions[a], this);
    c.optAxes[a]->setGeometry(76, top, 84, kRowHeight);
    c.txtNull[a] = NumberBox(this, 160, top, 50);
    c.chkDamp[a] = new QCheckBox(this);
    c.chkDamp[a]->setGeometry(228, top, 20, kRowHeight);
    c.chkInvert[a] = new QCheckBox(this);
    c.chkInvert[a]->setGeometry(290, top, 20, kRowHeight);
    // The acceleration box sits over the invert column; the two never show together, since
    // SetAxisCoderState shows one set per mode.
    c.txtAccA[a] = NumberBox(this, 270, top, 56);
  }
  const int listTop = 26 + 4 * kRowStep + 4;
  c.cboAxes = new QComboBox(this);
  c.cboAxes->setGeometry(20, listTop, 320, kRowHeight);
  // Both lists share one place; SetAxisCoderState keeps exactly one of them visible.
  c.cboACoder = new QComboBox(this);
  c.cboACoder->setGeometry(20, listTop, 320, kRowHeight);
  c.cmdCoderAxis = new QPushButton(QStringLiteral("Encoders"), this);
  c.cmdCoderAxis->setGeometry(20, listTop + 32, 100, 26);
  c.cmdCoderAxis->setToolTip(kMoreButtonsTip);
  c.cmdSens = new QPushButton(QStringLiteral("Sensitivity"), this);
  c.cmdSens->setGeometry(130, listTop + 32, 100, 26);
}

void StickAxesPage::ConnectHandlers() {
  const Controls& c = controls_;
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    // toggled fires for the row losing the check as well; only the row gaining it runs the
    // selection.
    connect(c.optAxes[a], &QRadioButton::toggled, this, [this, a](bool on) {
      if (on) optAxes_Click(a);
    });
    connect(c.txtNull[a], &QLineEdit::textChanged, this, [this, a] { txtNull_Change(a); });
    connect(c.txtAccA[a], &QLineEdit::textChanged, this, [this, a] { txtAccA_Change(a); });
    connect(c.chkDamp[a], &QCheckBox::toggled, this, [this, a](bool on) { assignment_.Axes[a].Damping = on; });
    connect(c.chkInvert[a], &QCheckBox::toggled, this, [this, a](bool on) { assignment_.Axes[a].Inverted = on; });
  }
  // activated fires only for a row the user picks, so a row set from code stores nothing.
  connect(c.cboAxes, &QComboBox::activated, this, [this] { cboAxes_Click(); });
  connect(c.cboACoder, &QComboBox::activated, this, [this] { cboACoder_Click(); });
  connect(c.cmdCoderAxis, &QPushButton::clicked, this, [this] { cmdCoderAxis_Click(); });
  connect(c.cmdSens, &QPushButton::clicked, this, &StickAxesPage::sensitivityChosen);
}

// ---- The dialog's start --------------------------------------------------------

void StickAxesPage::ShowAssignment() {
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    const joystick::AxisAssignment& axis = assignment_.Axes[a];
    // ChangeText fires txtNull_Change only for a changed number, which then stores it back
    // normalised.
    ChangeText(*controls_.txtNull[a], QString::number(axis.NullZone));
    ChangeText(*controls_.txtAccA[a], QString::number(axis.Acceleration));
    controls_.chkDamp[a]->setChecked(axis.Damping);
    controls_.chkInvert[a]->setChecked(axis.Inverted);
  }
}

// R first, so that selecting X is a change and runs its handling.
void StickAxesPage::SelectFirstAxis() {
  SetAxisCoderState();
  // Radio buttons under one parent exclude each other, so checking R unchecks X, and checking X
  // then toggles it on even when it was checked before; R stays checkable while hidden.
  controls_.optAxes[kAxisR]->setChecked(true);
  controls_.optAxes[0]->setChecked(true);
}

// Picks the list by the assignment's AxisEncoderMode flag, unlike FunctionList, which goes by the
// axis's Mode.
void StickAxesPage::FocusFunctionList() {
  (assignment_.AxisEncoderMode ? controls_.cboACoder : controls_.cboAxes)->setFocus();
}

// The radio buttons are exclusive, so at most one is checked; before SelectFirstAxis none is,
// giving -1.
int StickAxesPage::SelectedAxis() const {
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    if (controls_.optAxes[a]->isChecked()) return a;
  }
  return -1;
}

std::int16_t StickAxesPage::ShownValue(int axis) const {
  return static_cast<std::int16_t>(controls_.txtValue[axis]->text().toInt());
}

// ---- The page's layout ---------------------------------------------------------

void StickAxesPage::SetAxisCoderState() {
  const Controls& c = controls_;
  // Encoder mode follows the R axis alone: encoders use rows 0 and 2, and the other rows are
  // hidden.
  const bool encoders = assignment_.Axes[kAxisR].Mode == kAxisEncoder;
  c.optAxes[1]->setVisible(!encoders);
  c.optAxes[3]->setVisible(!encoders);
  c.optAxes[0]->setText(encoders ? QStringLiteral("Encoder 1") : kAxisCaptions[0]);
  c.optAxes[2]->setText(encoders ? QStringLiteral("Encoder 2") : kAxisCaptions[2]);
  c.cboAxes->setVisible(!encoders);
  c.cboACoder->setVisible(encoders);
  c.cmdCoderAxis->setText(encoders ? QStringLiteral("Axes...") : QStringLiteral("Encoder..."));
  c.lblValue->setText(encoders ? QStringLiteral("Active") : QStringLiteral("Value"));
  for (QLabel* label : {c.lblNull, c.lblDamp, c.lblInv}) label->setVisible(!encoders);
  c.lblAccA->setVisible(encoders);
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    for (QWidget* control : {static_cast<QWidget*>(c.txtValue[a]), static_cast<QWidget*>(c.txtNull[a]),
                             static_cast<QWidget*>(c.chkDamp[a]), static_cast<QWidget*>(c.chkInvert[a])}) {
      control->setVisible(!encoders);
    }
    // Rows 0 and 2 are encoders 1 and 2; only they show acceleration and the activity mark.
    const bool encoderRow = a == 0 || a == 2;
    c.txtAccA[a]->setVisible(encoders && encoderRow);
    c.shpAxis[a]->setVisible(encoders && encoderRow);
  }
  c.cmdSens->setEnabled(!encoders);
  assignment_.DeriveAxisEncoderMode();
}

void StickAxesPage::ShowPollState(const joystick::StickPollState& poll) {
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    ChangeText(*controls_.txtValue[a], QString::number(poll.AxisValues[a]));
    controls_.shpAxis[a]->SetLit(poll.AxisEncoderLit[a]);
  }
}

// ---- Selections and rows chosen by the user --------------------------------------

QComboBox& StickAxesPage::FunctionList(const joystick::AxisAssignment& axis) const {
  return axis.Mode != kAxisNormal ? *controls_.cboACoder : *controls_.cboAxes;
}

void StickAxesPage::optAxes_Click(int index) {
  const joystick::AxisAssignment& axis = assignment_.Axes[index];
  PositionListOnCode(FunctionList(axis), axis.Function);
  // The selected axis becomes the stick's ChannelID, the axis that the Sensitivity curve editor
  // loads and writes.
  assignment_.ChannelID(static_cast<std::int16_t>(index));
}

void StickAxesPage::cboAxes_Click() {
  StoreAxisFunction();
  ShowChosenRowAsTooltip(*controls_.cboAxes);
}

void StickAxesPage::cboACoder_Click() {
  StoreAxisFunction();
  ShowChosenRowAsTooltip(*controls_.cboACoder);
}

void StickAxesPage::StoreAxisFunction() {
  const int a = SelectedAxis();
  if (a < 0) return;
  joystick::AxisAssignment& axis = assignment_.Axes[a];
  const auto code = ChosenCode(FunctionList(axis));
  // When ChosenCode yields nothing, the axis keeps its function.
  if (code) axis.Function = *code;
}

// ---- Number boxes ------------------------------------------------------------------

void StickAxesPage::txtNull_Change(int index) {
  // The box's text is normalised first; the number stored and the text shown are both that normal
  // form.
  const QString text = NullZoneBoxText(controls_.txtNull[index]->text());
  assignment_.Axes[index].NullZone = text.toInt();
  // Writing back fires textChanged only when normalising changed the text, re-entering this
  // handler with the normal form.
  ChangeText(*controls_.txtNull[index], text);
}

void StickAxesPage::txtAccA_Change(int index) {
  const QString text = AccelerationBoxText(controls_.txtAccA[index]->text());
  assignment_.Axes[index].Acceleration = text.toInt();
  ChangeText(*controls_.txtAccA[index], text);
}

// ---- Encoder mode ----------------------------------------------------------------------

void StickAxesPage::cmdCoderAxis_Click() {
  for (joystick::AxisAssignment& axis : assignment_.Axes) {
    // Flips each axis on its own: an encoder becomes normal and any other mode becomes an encoder.
    axis.Mode = axis.Mode != kAxisEncoder ? kAxisEncoder : kAxisNormal;
  }
  SetAxisCoderState();
  // Checking row 1 first makes checking row 0 a change, so X or encoder 1 runs its selection even
  // if it was selected.
  controls_.optAxes[1]->setChecked(true);
  controls_.optAxes[0]->setChecked(true);
}

}  // namespace veltrim::windows
