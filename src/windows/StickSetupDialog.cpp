#include "windows/StickSetupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "controls/KeyCodes.h"
#include "joystick/StickFile.h"
#include "platform/FileChecks.h"
#include "windows/ActivityMark.h"
#include "windows/ExtraButtonsDialog.h"
#include "windows/FunctionList.h"
#include "windows/KeyBox.h"
#include "windows/NumberBoxText.h"
#include "windows/ResponseCurveDialog.h"
#include "windows/SetupDialogLook.h"

namespace veltrim::windows {
namespace {

using joystick::kAxisEncoder;
using joystick::kAxisNormal;
using joystick::kButtonEncoders;
using joystick::kEncoderButton;
using joystick::kOnOffSwitch;
using joystick::kPushButton;

constexpr int kAxisR = 3;
constexpr int kButton4 = 3;
constexpr int kAxesPage = 0;

// Client area of the dialog and of its parts, in pixels. The dialog is wider when
// the two tabs need more room to show their title pictures whole.
constexpr int kDialogWidth = 366;
constexpr int kDialogHeight = 318;
constexpr int kRowHeight = 24;
constexpr int kRowStep = Twips(480);  // the rows' tops lie 480 twips apart
constexpr int kTitleWidth = 191;
constexpr int kTitleHeight = 32;
constexpr int kTabTitlePadding = 4;  // beside a title picture, within its tab
constexpr int kTabsMargin = 4;       // around the tabbed pages

const QString kMoreButtonsTip = QStringLiteral("If you have no switches, you can use up to 15 buttons");
const std::array<QString, 4> kAxisCaptions = {QStringLiteral("X-Axis"), QStringLiteral("Y-Axis"),
                                              QStringLiteral("Z-Axis"), QStringLiteral("R-Axis")};
const std::array<QString, 4> kButtonCaptions = {QStringLiteral("Button 1 "), QStringLiteral("Button 2"),
                                                QStringLiteral("Button 3"), QStringLiteral("Button 4")};

// A tab's title is a picture: the text in black on the dialog's background.
QPixmap tabTitle(const QString& text) {
  QPixmap picture(kTitleWidth, kTitleHeight);
  picture.fill(kSetupDialogBackground);
  {
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
  }
  return picture;
}

// The tabs' own style with little room beside a title: a tab is then not much
// wider than its picture, and the dialog not much wider than designed.
class TitlePictureTabs final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return kTabTitlePadding;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QLabel* header(const QString& text, QWidget* parent, int left, int top, int width = 70) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, top, width, 16);
  return label;
}

QLineEdit* numberBox(QWidget* parent, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(left, top, width, kRowHeight - 2);
  return box;
}

void setText(QLineEdit& box, const QString& text) {
  if (box.text() != text) box.setText(text);
}

}  // namespace

StickSetupDialog::StickSetupDialog(joystick::Stick& stick, const joystick::AssignmentLists& lists,
                                   std::string stickFilePath, DialogServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services),
      stick_(stick),
      stickFilePath_(std::move(stickFilePath)) {
  setObjectName(QStringLiteral("frmCStick"));
  UseSetupDialogBackground(*this);

  SSTab1 = new QTabWidget(this);
  SSTab1->setIconSize(QSize(kTitleWidth, kTitleHeight));
  SSTab1->setUsesScrollButtons(false);
  SSTab1->tabBar()->setExpanding(true);
  auto* tabStyle = new TitlePictureTabs(QApplication::style()->name());
  tabStyle->setParent(this);
  SSTab1->tabBar()->setStyle(tabStyle);
  auto* axesPage = new QWidget;
  auto* buttonsPage = new QWidget;
  UseSetupDialogBackground(*axesPage);
  UseSetupDialogBackground(*buttonsPage);
  SSTab1->addTab(axesPage, QIcon(tabTitle(QStringLiteral("Analog Inputs"))), QString());
  SSTab1->addTab(buttonsPage, QIcon(tabTitle(QStringLiteral("Button Inputs"))), QString());
  // Both titles show whole, at their size, inside the dialog.
  const int dialogWidth = std::max(kDialogWidth, SSTab1->minimumSizeHint().width() + 2 * kTabsMargin);
  setFixedSize(dialogWidth, kDialogHeight);
  SSTab1->setGeometry(kTabsMargin, kTabsMargin, dialogWidth - 2 * kTabsMargin, kDialogHeight - 42);
  BuildAxesPage(axesPage);
  BuildButtonsPage(buttonsPage);

  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setGeometry(dialogWidth - 176, kDialogHeight - 32, 80, 26);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setGeometry(dialogWidth - 88, kDialogHeight - 32, 80, 26);
  cmdOK->setDefault(true);

  // Form_Load: the function lists (the curve values start as the identity in the
  // assignment itself).
  FillFunctionList(*cboAxes, lists.analog);
  FillFunctionList(*cboSwitches, lists.switches);
  FillFunctionList(*cboButtons, lists.buttons);
  FillFunctionList(*cboCoder, lists.encoders);
  FillFunctionList(*cboACoder, lists.encoders);
  for (QLineEdit* box : txtValue) box->setText(QStringLiteral("0"));

  extraButtons_ = new ExtraButtonsDialog(stick_.Assignment(), lists.buttons, this);
  ConnectHandlers();
  Form_Init();
}

StickSetupDialog::~StickSetupDialog() { stick_.SetPollListener({}); }

void StickSetupDialog::BuildAxesPage(QWidget* page) {
  lblValue = header(QStringLiteral("Value"), page, 20, 6);
  lblAxisName = header(QStringLiteral("Name"), page, 76, 6);
  lblNull = header(QStringLiteral("Null zone"), page, 160, 6);
  lblDamp = header(QStringLiteral("Damp"), page, 222, 6, 40);
  lblInv = header(QStringLiteral("Invert Axis"), page, 266, 6, 80);
  lblAccA = header(QStringLiteral("Accelleration"), page, 266, 6, 80);
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    const int top = 26 + a * kRowStep;
    shpAxis[a] = new ActivityMark(page);
    shpAxis[a]->setGeometry(6, top + 6, 10, 10);
    txtValue[a] = numberBox(page, 20, top, 48);
    txtValue[a]->setEnabled(false);
    optAxes[a] = new QRadioButton(kAxisCaptions[a], page);
    optAxes[a]->setGeometry(76, top, 84, kRowHeight);
    txtNull[a] = numberBox(page, 160, top, 50);
    chkDamp[a] = new QCheckBox(page);
    chkDamp[a]->setGeometry(228, top, 20, kRowHeight);
    chkInvert[a] = new QCheckBox(page);
    chkInvert[a]->setGeometry(290, top, 20, kRowHeight);
    txtAccA[a] = numberBox(page, 270, top, 56);
  }
  const int listTop = 26 + 4 * kRowStep + 4;
  cboAxes = new QComboBox(page);
  cboAxes->setGeometry(20, listTop, 320, kRowHeight);
  cboACoder = new QComboBox(page);
  cboACoder->setGeometry(20, listTop, 320, kRowHeight);
  cmdCoderAxis = new QPushButton(QStringLiteral("Encoders"), page);
  cmdCoderAxis->setGeometry(20, listTop + 32, 100, 26);
  cmdCoderAxis->setToolTip(kMoreButtonsTip);
  cmdSens = new QPushButton(QStringLiteral("Sensitivity"), page);
  cmdSens->setGeometry(130, listTop + 32, 100, 26);
}

void StickSetupDialog::BuildButtonsPage(QWidget* page) {
  buttonsFrame = new QGroupBox(QStringLiteral("Buttons/Switches"), page);
  buttonsFrame->setGeometry(4, 2, width() - 20, 226);
  Label6 = header(QStringLiteral("Active"), buttonsFrame, 8, 18, 40);
  Label4 = header(QStringLiteral("Name"), buttonsFrame, 50, 18);
  lblType = header(QStringLiteral("Type"), buttonsFrame, 170, 18);
  lblAccBtn = header(QStringLiteral("Acceleration"), buttonsFrame, 256, 18, 80);
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    const int top = 38 + j * kRowStep;
    shpOnOff[j] = new ActivityMark(buttonsFrame);
    shpOnOff[j]->setGeometry(16, top + 6, 10, 10);
    optSwitches[j] = new QRadioButton(kButtonCaptions[j], buttonsFrame);
    optSwitches[j]->setGeometry(50, top, 100, kRowHeight);
    OnOff[j] = new QCheckBox(QStringLiteral("On/Off switch"), buttonsFrame);
    OnOff[j]->setGeometry(160, top, 110, kRowHeight);
    txtAccBtn[j] = numberBox(buttonsFrame, 270, top, 56);
    txtAccBtn[j]->setVisible(j == 0 || j == 2);  // buttons 2 and 4 take no acceleration
  }
  const int listTop = 38 + 4 * kRowStep + 2;
  chkKeyBtn = new QCheckBox(QStringLiteral("Send Key"), buttonsFrame);
  chkKeyBtn->setGeometry(8, listTop, 80, kRowHeight);
  cboSwitches = new QComboBox(buttonsFrame);
  cboButtons = new QComboBox(buttonsFrame);
  cboCoder = new QComboBox(buttonsFrame);
  txtKeyBtn = new KeyBox(buttonsFrame);
  for (QWidget* inOnePlace : {static_cast<QWidget*>(cboSwitches), static_cast<QWidget*>(cboButtons),
                              static_cast<QWidget*>(cboCoder), static_cast<QWidget*>(txtKeyBtn)}) {
    inOnePlace->setGeometry(90, listTop, 246, kRowHeight);
  }
  txtKeyBtn->hide();
  cmdCoderBtn = new QPushButton(QStringLiteral("Encoders"), buttonsFrame);
  cmdCoderBtn->setGeometry(90, listTop + 30, 110, 26);
  cmdCoderBtn->setToolTip(kMoreButtonsTip);
  cmdMore = new QPushButton(QStringLiteral("Button 5-15..."), buttonsFrame);
  cmdMore->setGeometry(210, listTop + 30, 110, 26);
  cmdMore->setToolTip(kMoreButtonsTip);
  cmdMore->setEnabled(false);
}

void StickSetupDialog::ConnectHandlers() {
  auto& assignment = stick_.Assignment();
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    connect(optAxes[a], &QRadioButton::toggled, this, [this, a](bool on) {
      if (on) optAxes_Click(a);
    });
    connect(txtNull[a], &QLineEdit::textChanged, this, [this, a] { txtNull_Change(a); });
    connect(txtAccA[a], &QLineEdit::textChanged, this, [this, a] { txtAccA_Change(a); });
    connect(chkDamp[a], &QCheckBox::toggled, this, [&assignment, a](bool on) { assignment.Axes[a].Damping = on; });
    connect(chkInvert[a], &QCheckBox::toggled, this, [&assignment, a](bool on) { assignment.Axes[a].Inverted = on; });
  }
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    connect(optSwitches[j], &QRadioButton::toggled, this, [this, j](bool on) {
      if (on) optSwitches_Click(j);
    });
    connect(OnOff[j], &QCheckBox::toggled, this, [this, j] { OnOff_Click(j); });
    connect(txtAccBtn[j], &QLineEdit::textChanged, this, [this, j] { txtAccBtn_Change(j); });
  }
  connect(chkKeyBtn, &QCheckBox::toggled, this, [this] { chkKeyBtn_Click(); });
  connect(cboAxes, &QComboBox::activated, this, [this] { cboAxes_Click(); });
  connect(cboACoder, &QComboBox::activated, this, [this] { cboACoder_Click(); });
  connect(cboSwitches, &QComboBox::activated, this, [this] { cboSwitches_Click(); });
  connect(cboButtons, &QComboBox::activated, this, [this] { cboButtons_Click(); });
  connect(cboCoder, &QComboBox::activated, this, [this] { cboCoder_Click(); });
  connect(txtKeyBtn, &KeyBox::keyCaptured, this, [this](CapturedKey key) { Form_KeyDown(key.vk, key.modifiers); });
  connect(cmdCoderAxis, &QPushButton::clicked, this, [this] { cmdCoderAxis_Click(); });
  connect(cmdCoderBtn, &QPushButton::clicked, this, [this] { cmdCoderBtn_Click(); });
  connect(cmdSens, &QPushButton::clicked, this, [this] { cmdSens_Click(); });
  connect(cmdMore, &QPushButton::clicked, this, [this] { cmdMore_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

// ---- Initialisation ---------------------------------------------------------

void StickSetupDialog::Form_Init() {
  setWindowTitle(QStringLiteral("Joystick #%1 setup - 4 axes, 4 buttons/switches").arg(MyID() + 1));
  ShowAssignment();
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    OnOff[j]->setChecked(Assignment().Buttons[j].Type == kOnOffSwitch);  // no handling yet
  }
  DialogReady = true;
  SetAxisCoderState();
  optAxes[kAxisR]->setChecked(true);
  optAxes[0]->setChecked(true);
  SetBtnCoderState();
  optSwitches[0]->setChecked(true);
  // The keyboard starts where the first choice is made: the axis's function.
  (Assignment().AxisEncoderMode ? cboACoder : cboAxes)->setFocus();
}

// The assignment's numbers and switches on their boxes.
void StickSetupDialog::ShowAssignment() {
  const auto& assignment = Assignment();
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    const joystick::AxisAssignment& axis = assignment.Axes[a];
    setText(*txtNull[a], QString::number(axis.NullZone));
    setText(*txtAccA[a], QString::number(axis.Acceleration));
    chkDamp[a]->setChecked(axis.Damping);
    chkInvert[a]->setChecked(axis.Inverted);
  }
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    setText(*txtAccBtn[j], QString::number(assignment.Buttons[j].Acceleration));
  }
}

void StickSetupDialog::Form_Activate() {
  const int axis = SelectedAxis();
  if (axis >= 0) Assignment().ChannelID(static_cast<std::int16_t>(axis));
}

int StickSetupDialog::SelectedAxis() const {
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    if (optAxes[a]->isChecked()) return a;
  }
  return -1;
}

int StickSetupDialog::SelectedButton() const {
  for (int j = 0; j < joystick::kButtonCount; ++j) {
    if (optSwitches[j]->isChecked()) return j;
  }
  return -1;
}

bool StickSetupDialog::AnyOnOffChecked() const {
  for (const QCheckBox* box : OnOff) {
    if (box->isChecked()) return true;
  }
  return false;
}

// ---- The two page layouts ----------------------------------------------------

void StickSetupDialog::SetAxisCoderState() {
  const bool encoders = Assignment().Axes[kAxisR].Mode == kAxisEncoder;
  optAxes[1]->setVisible(!encoders);
  optAxes[3]->setVisible(!encoders);
  optAxes[0]->setText(encoders ? QStringLiteral("Encoder 1") : kAxisCaptions[0]);
  optAxes[2]->setText(encoders ? QStringLiteral("Encoder 2") : kAxisCaptions[2]);
  cboAxes->setVisible(!encoders);
  cboACoder->setVisible(encoders);
  cmdCoderAxis->setText(encoders ? QStringLiteral("Axes...") : QStringLiteral("Encoder..."));
  lblValue->setText(encoders ? QStringLiteral("Active") : QStringLiteral("Value"));
  for (QLabel* label : {lblNull, lblDamp, lblInv}) label->setVisible(!encoders);
  lblAccA->setVisible(encoders);
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    for (QWidget* control : {static_cast<QWidget*>(txtValue[a]), static_cast<QWidget*>(txtNull[a]),
                             static_cast<QWidget*>(chkDamp[a]), static_cast<QWidget*>(chkInvert[a])}) {
      control->setVisible(!encoders);
    }
    const bool encoderRow = a == 0 || a == 2;
    txtAccA[a]->setVisible(encoders && encoderRow);
    shpAxis[a]->setVisible(encoders && encoderRow);
  }
  cmdSens->setEnabled(!encoders);
  Assignment().DeriveAxisEncoderMode();
}

void StickSetupDialog::SetBtnCoderState() {
  auto& assignment = Assignment();
  if (assignment.Buttons[kButton4].Type != kEncoderButton) {
    optSwitches[1]->show();
    optSwitches[3]->show();
    optSwitches[0]->setText(QStringLiteral("Button 1"));
    optSwitches[2]->setText(QStringLiteral("Button 3"));
    cboCoder->hide();
    chkKeyBtn->show();
    cmdCoderBtn->setText(QStringLiteral("Encoder..."));
    lblType->hide();
    lblAccBtn->hide();
    for (int j = 0; j < joystick::kButtonCount; ++j) {
      OnOff[j]->show();
      shpOnOff[j]->show();
    }
    txtAccBtn[0]->hide();
    txtAccBtn[2]->hide();
    cmdMore->setEnabled(!AnyOnOffChecked());
    assignment.DeriveButtonMode();
    return;
  }
  assignment.DeriveButtonMode();  // button encoders
  optSwitches[1]->hide();
  optSwitches[3]->hide();
  optSwitches[0]->setText(QStringLiteral("Encoder 1"));
  optSwitches[2]->setText(QStringLiteral("Encoder 2"));
  cboSwitches->hide();
  cboButtons->hide();
  cboCoder->show();
  chkKeyBtn->hide();
  for (int j : {0, 2}) {
    if (controls::IsKeyCode(assignment.Buttons[j].Function)) {
      assignment.Buttons[j].Function = joystick::kUnusedButtonFunction;
    }
  }
  cmdMore->setEnabled(false);
  cmdCoderBtn->setText(QStringLiteral("Buttons..."));
  lblType->show();
  lblAccBtn->show();
  for (QCheckBox* box : OnOff) {
    box->setChecked(false);  // a switch becomes an encoder through its On/Off handling
    box->hide();
  }
  txtAccBtn[0]->show();
  txtAccBtn[2]->show();
  shpOnOff[0]->show();
  shpOnOff[2]->show();
  shpOnOff[1]->hide();
  shpOnOff[3]->hide();
}

// ---- Selections --------------------------------------------------------------

void StickSetupDialog::optAxes_Click(int index) {
  const joystick::AxisAssignment& axis = Assignment().Axes[index];
  PositionListOnCode(axis.Mode != kAxisNormal ? *cboACoder : *cboAxes, axis.Function);
  Assignment().ChannelID(static_cast<std::int16_t>(index));
}

void StickSetupDialog::optSwitches_Click(int index) {
  OnOff_Click(index);
  txtKeyBtn->hide();
  const joystick::ButtonAssignment& button = Assignment().Buttons[index];
  if (button.Type == kOnOffSwitch) {
    PositionListOnCode(*cboSwitches, button.Function);
    chkKeyBtn->setChecked(false);
  } else if (button.Type == kEncoderButton) {
    PositionListOnCode(*cboCoder, button.Function);
  } else if (!controls::IsKeyCode(button.Function)) {
    chkKeyBtn->setChecked(false);
    cboSwitches->hide();
    cboCoder->hide();
    cboButtons->show();
    PositionListOnCode(*cboButtons, button.Function);
  } else {
    chkKeyBtn->setChecked(true);
    cboSwitches->hide();
    cboButtons->hide();
    cboCoder->hide();
    txtKeyBtn->show();
    txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(button.Function)));
  }
  for (QCheckBox* box : OnOff) box->setEnabled(false);
  OnOff[index]->setEnabled(true);
}

void StickSetupDialog::OnOff_Click(int index) {
  if (!DialogReady) return;
  auto& assignment = Assignment();
  if (OnOff[index]->isChecked()) {
    cboSwitches->show();
    cboButtons->hide();
    cboCoder->hide();
    chkKeyBtn->setEnabled(false);
    txtKeyBtn->hide();
    assignment.Buttons[index].Type = kOnOffSwitch;
  } else {
    cboSwitches->hide();
    const bool encoders = assignment.ButtonMode == kButtonEncoders;
    cboCoder->setVisible(encoders);
    cboButtons->setVisible(!encoders);
    assignment.Buttons[index].Type = encoders ? kEncoderButton : kPushButton;
    chkKeyBtn->setEnabled(true);
  }
  // Buttons 5 to 15 exist only for a coded button box: not while the buttons are
  // encoders (whose On/Off boxes are all cleared), nor beside a switch.
  cmdMore->setEnabled(!AnyOnOffChecked() && assignment.ButtonMode != kButtonEncoders);
}

void StickSetupDialog::chkKeyBtn_Click() {
  if (!chkKeyBtn->isChecked()) {
    txtKeyBtn->hide();
    return;
  }
  const int button = SelectedButton();
  if (button >= 0) txtKeyBtn->setText(QString::number(Assignment().Buttons[button].Function));
  txtKeyBtn->show();
  cboSwitches->hide();
  cboButtons->hide();
  cboCoder->hide();
}

// ---- Rows chosen by the user -----------------------------------------------------

void StickSetupDialog::cboAxes_Click() {
  StoreAxisFunction();
  ShowChosenRowAsTooltip(*cboAxes);
}

void StickSetupDialog::cboACoder_Click() {
  StoreAxisFunction();
  ShowChosenRowAsTooltip(*cboACoder);
}

void StickSetupDialog::cboSwitches_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*cboSwitches);
}

void StickSetupDialog::cboButtons_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*cboButtons);
}

void StickSetupDialog::cboCoder_Click() {
  StoreButtonFunction();
  ShowChosenRowAsTooltip(*cboCoder);
}

void StickSetupDialog::StoreAxisFunction() {
  const int a = SelectedAxis();
  if (a < 0) return;
  joystick::AxisAssignment& axis = Assignment().Axes[a];
  const auto code = ChosenCode(axis.Mode != kAxisNormal ? *cboACoder : *cboAxes);
  if (code) axis.Function = *code;
}

void StickSetupDialog::StoreButtonFunction() {
  const int j = SelectedButton();
  if (j >= 0) {
    joystick::ButtonAssignment& button = Assignment().Buttons[j];
    const QComboBox& list = button.Type == kOnOffSwitch     ? *cboSwitches
                            : button.Type == kEncoderButton ? *cboCoder
                                                            : *cboButtons;
    if (const auto code = ChosenCode(list)) button.Function = *code;
  }
  SetBtnCoderState();
}

// ---- Number boxes ------------------------------------------------------------------

void StickSetupDialog::txtNull_Change(int index) {
  const QString text = NullZoneBoxText(txtNull[index]->text());
  Assignment().Axes[index].NullZone = text.toInt();
  setText(*txtNull[index], text);
}

void StickSetupDialog::txtAccA_Change(int index) {
  const QString text = AccelerationBoxText(txtAccA[index]->text());
  Assignment().Axes[index].Acceleration = text.toInt();
  setText(*txtAccA[index], text);
}

void StickSetupDialog::txtAccBtn_Change(int index) {
  const QString text = AccelerationBoxText(txtAccBtn[index]->text());
  Assignment().Buttons[index].Acceleration = text.toInt();
  setText(*txtAccBtn[index], text);
}

// ---- Encoder modes -------------------------------------------------------------------

void StickSetupDialog::cmdCoderAxis_Click() {
  for (joystick::AxisAssignment& axis : Assignment().Axes) {
    axis.Mode = axis.Mode != kAxisEncoder ? kAxisEncoder : kAxisNormal;
  }
  SetAxisCoderState();
  optAxes[1]->setChecked(true);
  optAxes[0]->setChecked(true);
}

void StickSetupDialog::cmdCoderBtn_Click() {
  for (joystick::ButtonAssignment& button : Assignment().Buttons) {
    button.Type = button.Type != kEncoderButton ? kEncoderButton : kPushButton;
  }
  SetBtnCoderState();
  optSwitches[1]->setChecked(true);
  optSwitches[0]->setChecked(true);
}

// ---- Key capture ------------------------------------------------------------------------

void StickSetupDialog::Form_KeyDown(std::int16_t vk, std::int16_t shift) {
  const std::int16_t code = controls::EncodeKeyCode(shift, vk);
  const int j = SelectedButton();
  if (j >= 0) {
    joystick::ButtonAssignment& button = Assignment().Buttons[j];
    if (button.Type == kOnOffSwitch) {
      services_.messageBoxes.show({"Switches are not allowed to have keystrokes assigned!", "",
                                   platform::MessageIcon::None, platform::MessageButtons::Ok});
    } else {
      button.Function = code;
    }
  }
  txtKeyBtn->setText(QString::fromStdString(controls::KeyCodeToDisplayText(code)));
}

// ---- The other dialogs and the dialog's end ---------------------------------------------

void StickSetupDialog::cmdSens_Click() {
  const int a = SelectedAxis();
  if (a < 0 || curveEditor_ != nullptr) return;
  curveEditor_ = new ResponseCurveDialog(services_.messageBoxes, stick_.DecimalSeparator(), this);
  curveEditor_->setAttribute(Qt::WA_DeleteOnClose);
  connect(curveEditor_, &QDialog::finished, this, [this] {
    curveEditor_ = nullptr;
    Form_Activate();
  });
  curveEditor_->InitForStick(Assignment(), static_cast<std::int16_t>(txtValue[a]->text().toInt()));
  curveEditor_->open();
}

void StickSetupDialog::cmdMore_Click() { extraButtons_->open(); }

void StickSetupDialog::cmdCancel_Click() { hide(); }

void StickSetupDialog::reject() { cmdCancel_Click(); }

void StickSetupDialog::cmdOK_Click() {
  platform::RequireFile(stickFilePath_, services_.fatal);
  if (!joystick::WriteStickFile(stickFilePath_, Assignment())) {
    services_.messageBoxes.show({"Couldn't write " + stickFilePath_ + "\r\nThe stick's settings were not saved.",
                                 "File error", platform::MessageIcon::Exclamation});
    return;
  }
  hide();
}

// ---- What the poll leaves to show ------------------------------------------------------------

void StickSetupDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  stick_.SetPollListener([this] { ShowPollState(); });
  ShowPollState();
  Form_Activate();
}

void StickSetupDialog::hideEvent(QHideEvent* event) {
  stick_.SetPollListener({});
  QDialog::hideEvent(event);
}

bool StickSetupDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

void StickSetupDialog::ShowPollState() {
  const joystick::StickPollState& poll = stick_.PollState();
  for (int a = 0; a < joystick::kAxisCount; ++a) {
    setText(*txtValue[a], QString::number(poll.AxisValues[a]));
    shpAxis[a]->SetLit(poll.AxisEncoderLit[a]);
  }
  for (int j = 0; j < joystick::kButtonCount; ++j) shpOnOff[j]->SetLit(poll.ButtonLit[j]);
  extraButtons_->ShowPollState(poll);
}

}  // namespace veltrim::windows
