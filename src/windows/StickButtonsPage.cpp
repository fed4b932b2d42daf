/*
 * Builds the buttons page and writes every choice straight into assignment_.Buttons. Button 4's
 * type picks the layout: four buttons or switches, each with an On/Off box, or encoders 1 and 2 on
 * rows 0 and 2 with acceleration boxes. The switch, button and encoder lists share one spot with
 * the key box, and the handlers show and hide them in turn. Selecting a row first runs that row's
 * On/Off handling, which sets its type, and then shows its function. OnOff_Click does nothing
 * until ShowAssignment sets DialogReady.
 */
#include "windows/StickButtonsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/KeyCodes.h"
#include "windows/ActivityMark.h"
#include "windows/FunctionList.h"
#include "windows/KeyBox.h"
#include "windows/NumberBoxText.h"
#include "windows/SetupDialogLook.h"

namespace veltrim::windows {
namespace {

using joystick::kButtonEncoders;
using joystick::kEncoderButton;
using joystick::kOnOffSwitch;
using joystick::kPushButton;

// Index of button 4, whose type alone decides which layout is shown.
constexpr int kButton4 = 3;

const std::array<QString, 4> kButtonCaptions = {QStringLiteral("Button 1 "), QStringLiteral("Button 2"),
                                                QStringLiteral("Button 3"), QStringLiteral("Button 4")};

}  // namespace

StickButtonsPage::StickButtonsPage(joystick::StickAssignment& assignment, const joystick::AssignmentLists& lists,
                                   platform::MessageBoxService& messageBoxes)
    : assignment_(assignment), messageBoxes_(messageBoxes) {
  UseSetupDialogBackground(*this);
  BuildControls();
  // The lists are filled before ConnectHandlers, so filling them runs no handling.
  FillFunctionList(*controls_.cboSwitches, lists.switches);
  FillFunctionList(*controls_.cboButtons, lists.buttons);
  FillFunctionList(*controls_.cboCoder, lists.encoders);
  ConnectHandlers();
}

void StickButtonsPage::BuildControls() {
  Controls& c = controls_;
  c.buttonsFrame = new QGroupBox(QStringLiteral("Buttons/Switches"), this);
  QGroupBox* frame = c.buttonsFrame;
  c.Label6 = Header(QStringLiteral("Active"), frame, 8, 18, 40);
  c.Label4 = Header(QStringLiteral("Name"), frame, 50, 18);
  c.lblType = Header(QStringLiteral("Type"), frame, 170, 18);
  c.lblAccBtn = Header(QStringLiteral("Acceleration"), frame, 256, 18, 80);
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    // Rows inside the frame lie kRowStep (32 px) apart: row 3's top is 38 + 3 × 32 = 134.
    const int top = 38 + j * kRowStep;
    c.shpOnOff[j] = new ActivityMark(frame);
    c.shpOnOff[j]->setGeometry(16, top + 6, 10, 10);
    c.optSwitches[j] = new QRadioButton(kButtonCaptions[j], frame);
    c.optSwitches[j]->setGeometry(50, top, 100, kRowHeight);
    c.OnOff[j] = new QCheckBox(QStringLiteral("On/Off switch"), frame);
    c.OnOff[j]->setGeometry(160, top, 110, kRowHeight);
    c.txtAccBtn[j] = NumberBox(frame, 270, top, 56);
    c.txtAccBtn[j]->setVisible(j == 0 || j == 2);  // buttons 2 and 4 take no acceleration
  }
  // Below the four rows: 38 + 4 × 32 + 2 = 168.
  const int listTop = 38 + 4 * kRowStep + 2;
  c.chkKeyBtn = new QCheckBox(QStringLiteral("Send Key"), frame);
  c.chkKeyBtn->setGeometry(8, listTop, 80, kRowHeight);
  c.cboSwitches = new QComboBox(frame);
  c.cboButtons = new QComboBox(frame);
  c.cboCoder = new QComboBox(frame);
  c.txtKeyBtn = new KeyBox(frame);
  for (QWidget* inOnePlace : {static_cast<QWidget*>(c.cboSwitches), static_cast<QWidget*>(c.cboButtons),
                              static_cast<QWidget*>(c.cboCoder), static_cast<QWidget*>(c.txtKeyBtn)}) {
    // The three lists and the key box share this spot; the layout and selection handlers show and
    // hide them in turn.
    inOnePlace->setGeometry(90, listTop, 246, kRowHeight);
  }
  c.txtKeyBtn->hide();
  c.cmdCoderBtn = new QPushButton(QStringLiteral("Encoders"), frame);
  c.cmdCoderBtn->setGeometry(90, listTop + 30, 110, 26);
  c.cmdCoderBtn->setToolTip(kMoreButtonsTip);
  c.cmdMore = new QPushButton(QStringLiteral("Button 5-15..."), frame);
  c.cmdMore->setGeometry(210, listTop + 30, 110, 26);
  c.cmdMore->setToolTip(kMoreButtonsTip);
  c.cmdMore->setEnabled(false);
}

// The frame fills the dialog with a 4-pixel left margin and 20 pixels less width: a 400-wide
// dialog gives 380.
void StickButtonsPage::FitFrameTo(int dialogWidth) { controls_.buttonsFrame->setGeometry(4, 2, dialogWidth - 20, 226); }

void StickButtonsPage::ConnectHandlers() {
  const Controls& c = controls_;
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    connect(c.optSwitches[j], &QRadioButton::toggled, this, [this, j](bool on) {
      if (on) optSwitches_Click(j);
    });
    // toggled also fires for changes made from code; OnOff_Click ignores all of them until
    // DialogReady is set.
    connect(c.OnOff[j], &QCheckBox::toggled, this, [this, j] { OnOff_Click(j); });
    connect(c.txtAccBtn[j], &QLineEdit::textChanged, this, [this, j] { txtAccBtn_Change(j); });
  }
  connect(c.chkKeyBtn, &QCheckBox::toggled, this, [this] { chkKeyBtn_Click(); });
  connect(c.cboSwitches, &QComboBox::activated, this, [this] { cboSwitches_Click(); });
  connect(c.cboButtons, &QComboBox::activated, this, [this] { cboButtons_Click(); });
  connect(c.cboCoder, &QComboBox::activated, this, [this] { cboCoder_Click(); });
  connect(c.txtKeyBtn, &KeyBox::keyCaptured, this,
          [this](CapturedKey key) { txtKeyBtn_KeyDown(key.vk, key.modifiers); });
  connect(c.cmdCoderBtn, &QPushButton::clicked, this, [this] { cmdCoderBtn_Click(); });
  connect(c.cmdMore, &QPushButton::clicked, this, &StickButtonsPage::moreButtonsChosen);
}

// ---- The dialog's start --------------------------------------------------------

void StickButtonsPage::ShowAssignment() {
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    ChangeText(*controls_.txtAccBtn[j], QString::number(assignment_.Buttons[j].Acceleration));
  }
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    controls_.OnOff[j]->setChecked(assignment_.Buttons[j].Type == kOnOffSwitch);  // no handling yet
  }
  // From here on, On/Off toggles run OnOff_Click, which sets the button's type and the lists
  // shown.
  DialogReady = true;
}

void StickButtonsPage::SelectFirstButton() {
  SetBtnCoderState();
  // Selecting button 1 runs its handling only when it was not already checked.
  controls_.optSwitches[0]->setChecked(true);
}

int StickButtonsPage::SelectedButton() const {
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    if (controls_.optSwitches[j]->isChecked()) return j;
  }
  return -1;
}

bool StickButtonsPage::AnyOnOffChecked() const {
  for (const QCheckBox* box : controls_.OnOff) {
    if (box->isChecked()) return true;
  }
  return false;
}

// ---- The page's two layouts ----------------------------------------------------

void StickButtonsPage::SetBtnCoderState() {
  // Only button 4's type decides: kEncoderButton gives the encoders layout, and any other type
  // gives the buttons layout.
  if (assignment_.Buttons[kButton4].Type != kEncoderButton) {
    ShowButtonsLayout();
  } else {
    ShowEncodersLayout();
  }
}

void StickButtonsPage::ShowButtonsLayout() {
  const Controls& c = controls_;
  c.optSwitches[1]->show();
  c.optSwitches[3]->show();
  c.optSwitches[0]->setText(QStringLiteral("Button 1"));
  c.optSwitches[2]->setText(QStringLiteral("Button 3"));
  c.cboCoder->hide();
  c.chkKeyBtn->show();
  c.cmdCoderBtn->setText(QStringLiteral("Encoder..."));
  c.lblType->hide();
  c.lblAccBtn->hide();
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    c.OnOff[j]->show();
    c.shpOnOff[j]->show();
  }
  // Rows 1 and 3 have hidden their acceleration boxes since construction, so hiding rows 0 and 2
  // hides them all.
  c.txtAccBtn[0]->hide();
  c.txtAccBtn[2]->hide();
  // Buttons 5 to 15 are offered only while no row is a switch.
  c.cmdMore->setEnabled(!AnyOnOffChecked());
  assignment_.DeriveButtonMode();
}

void StickButtonsPage::ShowEncodersLayout() {
  const Controls& c = controls_;
  // Derived first, because the On/Off boxes cleared below run OnOff_Click, which reads ButtonMode
  // to make an unchecked row an encoder.
  assignment_.DeriveButtonMode();  // button encoders
  c.optSwitches[1]->hide();
  c.optSwitches[3]->hide();
  c.optSwitches[0]->setText(QStringLiteral("Encoder 1"));
  c.optSwitches[2]->setText(QStringLiteral("Encoder 2"));
  c.cboSwitches->hide();
  c.cboButtons->hide();
  c.cboCoder->show();
  c.chkKeyBtn->hide();
  for (int j : {0, 2}) {
    // Encoders take functions from the encoder list, so a key code left on encoder 1 or 2 becomes
    // kUnusedButtonFunction.
    if (controls::IsKeyCode(assignment_.Buttons[j].Function)) {
      assignment_.Buttons[j].Function = joystick::kUnusedButtonFunction;
    }
  }
  c.cmdMore->setEnabled(false);
  c.cmdCoderBtn->setText(QStringLiteral("Buttons..."));
  c.lblType->show();
  c.lblAccBtn->show();
  for (QCheckBox* box : c.OnOff) {
    box->setChecked(false);  // a switch becomes an encoder through its On/Off handling
    box->hide();
  }
  c.txtAccBtn[0]->show();
  c.txtAccBtn[2]->show();
  c.shpOnOff[0]->show();
  c.shpOnOff[2]->show();
  // Rows 1 and 3 are not encoders, so their activity marks are hidden.
  c.shpOnOff[1]->hide();
  c.shpOnOff[3]->hide();
}

void StickButtonsPage::ShowPollState(const joystick::StickPollState& poll) {
  for (int j = 0; j < joystick::kButtonCount; ++j) controls_.shpOnOff[j]->SetLit(poll.ButtonLit[j]);
}

// ---- Selections --------------------------------------------------------------

void StickButtonsPage::optSwitches_Click(int index) {
  const Controls& c = controls_;
  // The row's On/Off handling runs first, so the row's type matches its box before the branches
  // below read it; before DialogReady it does nothing.
  OnOff_Click(index);
  c.txtKeyBtn->hide();
  const joystick::ButtonAssignment& button = assignment_.Buttons[index];
  if (button.Type == kOnOffSwitch) {
    PositionListOnCode(*c.cboSwitches, button.Function);
    // Switches take no keystrokes, so Send Key is cleared; when it changes, its handler hides the
    // key box.
    c.chkKeyBtn->setChecked(false);
  } else if (button.Type == kEncoderButton) {
    PositionListOnCode(*c.cboCoder, button.Function);
  } else if (!controls::IsKeyCode(button.Function)) {
    // A push button without a key code shows the button list; one with a key code shows its key in
    // the key box instead.
    c.chkKeyBtn->setChecked(false);
    c.cboSwitches->hide();
    c.cboCoder->hide();
    c.cboButtons->show();
    PositionListOnCode(*c.cboButtons, button.Function);
  } else {
    c.chkKeyBtn->setChecked(true);
    c.cboSwitches->hide();
    c.cboButtons->hide();
    c.cboCoder->hide();
    c.txtKeyBtn->show();
    c.txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(button.Function)));
  }
  // Only the selected row's On/Off box is left enabled, so only that button's type can be changed.
  for (QCheckBox* box : c.OnOff) box->setEnabled(false);
  c.OnOff[index]->setEnabled(true);
}

void StickButtonsPage::OnOff_Click(int index) {
  if (!DialogReady) return;
  const Controls& c = controls_;
  // Checked: the row becomes a switch and shows the switch list; switches take no keys, so Send
  // Key is disabled.
  if (c.OnOff[index]->isChecked()) {
    c.cboSwitches->show();
    c.cboButtons->hide();
    c.cboCoder->hide();
    c.chkKeyBtn->setEnabled(false);
    c.txtKeyBtn->hide();
    assignment_.Buttons[index].Type = kOnOffSwitch;
  } else {
    c.cboSwitches->hide();
    // Unchecked: in the encoders layout the row becomes kEncoderButton with the encoder list, and
    // in the buttons layout it becomes kPushButton with the button list.
    const bool encoders = assignment_.ButtonMode == kButtonEncoders;
    c.cboCoder->setVisible(encoders);
    c.cboButtons->setVisible(!encoders);
    assignment_.Buttons[index].Type = encoders ? kEncoderButton : kPushButton;
    c.chkKeyBtn->setEnabled(true);
  }
  // Buttons 5 to 15 exist only for a coded button box: not while the buttons are
  // encoders (whose On/Off boxes are all cleared), nor beside a switch.
  c.cmdMore->setEnabled(!AnyOnOffChecked() && assignment_.ButtonMode != kButtonEncoders);
}

void StickButtonsPage::chkKeyBtn_Click() {
  const Controls& c = controls_;
  if (!c.chkKeyBtn->isChecked()) {
    c.txtKeyBtn->hide();
    return;
  }
  const int button = SelectedButton();
  if (button >= 0) c.txtKeyBtn->setText(QString::number(assignment_.Buttons[button].Function));
  c.txtKeyBtn->show();
  c.cboSwitches->hide();
  c.cboButtons->hide();
  c.cboCoder->hide();
}

// ---- Rows chosen by the user -----------------------------------------------------

void StickButtonsPage::cboSwitches_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*controls_.cboSwitches);
}

void StickButtonsPage::cboButtons_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*controls_.cboButtons);
}

void StickButtonsPage::cboCoder_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*controls_.cboCoder);
}

void StickButtonsPage::StoreButtonFunction() {
  // With no button selected nothing is stored, but the layout is still refreshed.
  const int j = SelectedButton();
  if (j >= 0) {
    joystick::ButtonAssignment& button = assignment_.Buttons[j];
    // The list read is the one the row's type shows: the switch, encoder or button list.
    const QComboBox& list = button.Type == kOnOffSwitch     ? *controls_.cboSwitches
                            : button.Type == kEncoderButton ? *controls_.cboCoder
                                                            : *controls_.cboButtons;
    if (const auto code = ChosenCode(list)) button.Function = *code;
  }
  // Re-lays out the page from button 4's type, which calls DeriveButtonMode again after the
  // change.
  SetBtnCoderState();
}

void StickButtonsPage::txtAccBtn_Change(int index) {
  const QString text = AccelerationBoxText(controls_.txtAccBtn[index]->text());
  assignment_.Buttons[index].Acceleration = text.toInt();
  ChangeText(*controls_.txtAccBtn[index], text);
}

// ---- Encoder mode and key capture ---------------------------------------------------

void StickButtonsPage::cmdCoderBtn_Click() {
  for (joystick::ButtonAssignment& button : assignment_.Buttons) {
    // Flips each button on its own: an encoder becomes a push button, and any other type, a switch
    // included, becomes an encoder.
    button.Type = button.Type != kEncoderButton ? kEncoderButton : kPushButton;
  }
  SetBtnCoderState();
  // Checking button 2 first makes checking button 1 a change, so button 1's selection runs even if
  // it was selected.
  controls_.optSwitches[1]->setChecked(true);
  controls_.optSwitches[0]->setChecked(true);
}

void StickButtonsPage::txtKeyBtn_KeyDown(std::int16_t vk, std::int16_t shift) {
  const std::int16_t code = controls::EncodeKeyCode(shift, vk);
  const int j = SelectedButton();
  if (j >= 0) {
    joystick::ButtonAssignment& button = assignment_.Buttons[j];
    // A switch refuses keystrokes with a message and keeps its function; other types store the key
    // code.
    if (button.Type == kOnOffSwitch) {
      messageBoxes_.show({"Switches are not allowed to have keystrokes assigned!", "", platform::MessageIcon::None,
                          platform::MessageButtons::Ok});
    } else {
      button.Function = code;
    }
  }
  controls_.txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(code)));
}

}  // namespace veltrim::windows
