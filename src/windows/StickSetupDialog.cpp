/*
 * Builds one stick's setup dialog: two tabbed pages with painted title pictures, plus OK and
 * Cancel. The pages and the extra-buttons dialog edit the stick's assignment directly. The dialog
 * only routes the pages' button signals to the curve editor and the extra-buttons dialog, and
 * passes the stick's poll state to all three views while it is shown. Showing installs a poll
 * listener on the stick, and hiding or destruction clears it, so polls never reach a hidden or
 * destroyed dialog.
 */
#include "windows/StickSetupDialog.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "joystick/StickFile.h"
#include "platform/FileChecks.h"
#include "windows/ExtraButtonsDialog.h"
#include "windows/ResponseCurveDialog.h"
#include "windows/SetupDialogLook.h"

namespace veltrim::windows {
namespace {

// Client area of the dialog and of its parts, in pixels. The dialog is wider when
// the two tabs need more room to show their title pictures whole.
constexpr int kDialogWidth = 366;
constexpr int kDialogHeight = 318;
constexpr int kTitleWidth = 191;
constexpr int kTitleHeight = 32;
constexpr int kTabTitlePadding = 4;  // beside a title picture, within its tab
constexpr int kTabsMargin = 4;       // around the tabbed pages

// A tab's title is a picture: the text in black on the dialog's background.
QPixmap tabTitle(const QString& text) {
  // Same size as the icon size set on the tabs, so the picture is drawn without scaling.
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
    // This metric is the horizontal room Qt adds around a tab's content; 4 pixels keeps each tab
    // close to the 191-pixel picture.
    if (metric == PM_TabBarTabHSpace) return kTabTitlePadding;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

StickSetupDialog::StickSetupDialog(joystick::Stick& stick, const joystick::AssignmentLists& lists,
                                   std::string stickFilePath, DialogServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services),
      stick_(stick),
      stickFilePath_(std::move(stickFilePath)) {
  setObjectName(QStringLiteral("frmCStick"));
  UseSetupDialogBackground(*this);
  BuildTabs(lists);

  controls_.cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Placed from width(), which BuildTabs has already fixed. At width 366, Cancel spans 190 to 270
  // and OK spans 278 to 358, with both buttons 6 pixels above the bottom edge.
  controls_.cmdCancel->setGeometry(width() - 176, kDialogHeight - 32, 80, 26);
  controls_.cmdOK = new QPushButton(QStringLiteral("OK"), this);
  controls_.cmdOK->setGeometry(width() - 88, kDialogHeight - 32, 80, 26);
  controls_.cmdOK->setDefault(true);
  // Copies each page's control pointers into its base part of the combined struct; this works only
  // because BuildTabs has already created the pages.
  static_cast<StickAxesPage::Controls&>(controls_) = axesPage_->ControlsForTests();
  static_cast<StickButtonsPage::Controls&>(controls_) = buttonsPage_->ControlsForTests();

  extraButtons_ = new ExtraButtonsDialog(stick_.Assignment(), lists.buttons, this);
  connect(axesPage_, &StickAxesPage::sensitivityChosen, this, [this] { cmdSens_Click(); });
  connect(buttonsPage_, &StickButtonsPage::moreButtonsChosen, this, [this] { cmdMore_Click(); });
  connect(controls_.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(controls_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  Form_Init();
}

// Clears the listener because the stick would otherwise call a lambda holding this destroyed
// dialog.
StickSetupDialog::~StickSetupDialog() { stick_.SetPollListener({}); }

// The two pages under their title pictures; the dialog takes its width from them.
void StickSetupDialog::BuildTabs(const joystick::AssignmentLists& lists) {
  QTabWidget* tabs = controls_.SSTab1 = new QTabWidget(this);
  tabs->setIconSize(QSize(kTitleWidth, kTitleHeight));
  tabs->setUsesScrollButtons(false);
  tabs->tabBar()->setExpanding(true);
  // Built on the application's current style; parented to the dialog because setStyle does not
  // take ownership.
  auto* tabStyle = new TitlePictureTabs(QApplication::style()->name());
  tabStyle->setParent(this);
  tabs->tabBar()->setStyle(tabStyle);
  axesPage_ = new StickAxesPage(stick_.Assignment(), lists.analog, lists.encoders);
  buttonsPage_ = new StickButtonsPage(stick_.Assignment(), lists, services_.messageBoxes);
  tabs->addTab(axesPage_, QIcon(tabTitle(QStringLiteral("Analog Inputs"))), QString());
  tabs->addTab(buttonsPage_, QIcon(tabTitle(QStringLiteral("Button Inputs"))), QString());
  // Both titles show whole, at their size, inside the dialog.
  const int dialogWidth = std::max(kDialogWidth, tabs->minimumSizeHint().width() + 2 * kTabsMargin);
  setFixedSize(dialogWidth, kDialogHeight);
  // The 42 pixels left below the tabs hold the OK and Cancel row.
  tabs->setGeometry(kTabsMargin, kTabsMargin, dialogWidth - 2 * kTabsMargin, kDialogHeight - 42);
  buttonsPage_->FitFrameTo(dialogWidth);
}

// ---- Initialisation ---------------------------------------------------------

void StickSetupDialog::Form_Init() {
  // MyID counts from zero, so stick 0 is titled "Joystick #1".
  setWindowTitle(QStringLiteral("Joystick #%1 setup - 4 axes, 4 buttons/switches").arg(MyID() + 1));
  // Values are shown before the selections are made, as the pages' ShowAssignment requires.
  axesPage_->ShowAssignment();
  buttonsPage_->ShowAssignment();
  axesPage_->SelectFirstAxis();
  buttonsPage_->SelectFirstButton();
  axesPage_->FocusFunctionList();
}

void StickSetupDialog::Form_Activate() {
  const int axis = SelectedAxis();
  // Makes the selected axis the assignment's current channel; this runs on show, on window
  // activation and when the curve editor closes.
  if (axis >= 0) Assignment().ChannelID(static_cast<std::int16_t>(axis));
}

int StickSetupDialog::SelectedAxis() const { return axesPage_->SelectedAxis(); }

int StickSetupDialog::SelectedButton() const { return buttonsPage_->SelectedButton(); }

void StickSetupDialog::Form_KeyDown(std::int16_t vk, std::int16_t shift) { buttonsPage_->txtKeyBtn_KeyDown(vk, shift); }

// ---- The other dialogs and the dialog's end ---------------------------------------------

void StickSetupDialog::cmdSens_Click() {
  const int a = SelectedAxis();
  // Needs a selected axis, and allows only one curve editor at a time.
  if (a < 0 || curveEditor_ != nullptr) return;
  curveEditor_ = new ResponseCurveDialog(services_.messageBoxes, stick_.DecimalSeparator(), this);
  curveEditor_->setAttribute(Qt::WA_DeleteOnClose);
  connect(curveEditor_, &QDialog::finished, this, [this] {
    // The editor deletes itself on close, so the pointer is reset here to allow a new one to open.
    curveEditor_ = nullptr;
    Form_Activate();
  });
  curveEditor_->InitForStick(Assignment(), axesPage_->ShownValue(a));
  curveEditor_->open();
}

void StickSetupDialog::cmdMore_Click() { extraButtons_->open(); }

void StickSetupDialog::cmdCancel_Click() { hide(); }

// Esc and window close run the same hide as Cancel.
void StickSetupDialog::reject() { cmdCancel_Click(); }

void StickSetupDialog::cmdOK_Click() {
  // A stick file that has gone ends the program through the fatal end before anything is written.
  platform::RequireFile(stickFilePath_, services_.fatal);
  if (!joystick::WriteStickFile(stickFilePath_, Assignment())) {
    services_.messageBoxes.show({"Couldn't write " + stickFilePath_ + "\r\nThe stick's settings were not saved.",
                                 "File error", platform::MessageIcon::Exclamation});
    // On a failed write the dialog stays open, so the user can retry or cancel.
    return;
  }
  hide();
}

// ---- What the poll leaves to show ------------------------------------------------------------

void StickSetupDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Set on every show because hideEvent clears it.
  stick_.SetPollListener([this] { ShowPollState(); });
  // Refreshes at once so the controls do not show stale state until the next poll.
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
  axesPage_->ShowPollState(poll);
  buttonsPage_->ShowPollState(poll);
  // The extra-buttons dialog is updated even while it is closed.
  extraButtons_->ShowPollState(poll);
}

}  // namespace veltrim::windows
