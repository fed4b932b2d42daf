/*
 * Builds the fixed-size black main window: the logo, the tracking label, the logging switch, the
 * Exit button, a joystick frame with its boxes and chooser, a status bar of text panels, and the
 * menus. Most handlers only emit signals (exitPressed, joysticksSwitched, stickSetupChosen,
 * tickTimerTicked, trackingTimerTicked) for the code that owns the window, which answers through
 * the public setters and getters. Title-bar closes become an Exit press, and only Unload lets the
 * window really close. Status texts are logged, and each caption or status change is written to
 * the state dump file.
 */
#include "windows/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "base/Log.h"
#include "base/NumericRules.h"
#include "base/ProgramFolder.h"
#include "base/TextHelpers.h"
#include "joystick/JoystickInput.h"
#include "joystick/StickAssignment.h"
#include "platform/FileChecks.h"
#include "windows/AboutWindow.h"
#include "windows/Logo.h"
#include "windows/NumberBoxText.h"
#include "windows/SelectComboIndex.h"
#include "windows/StateDump.h"

namespace veltrim::windows {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidthTwips = 5310;
constexpr int kClientHeightTwips = 4215;
constexpr int kLogoSize = 64;
const QString kTrackingEnabledText = QStringLiteral("Flight Tracking Enabled");
const QString kTrackingDisabledText = QStringLiteral("Flight Tracking Disabled");

using joystick::kMaxSticks;

// Integer division drops the remainder: 5310 twips is 354 pixels, and 4215 is 281.
constexpr int twips(int value) { return value / kTwipsPerPixel; }

QString qt(const std::string& text) { return QString::fromStdString(text); }

// A stick count is a whole number from 1 to 8; anything else ends as 1, or as 8
// when it is larger.
std::string stickCountText(const std::string& text) {
  const std::string digits = FilteredWholeNumber(text);
  // Empty or all-zero digits give "1", so "0" and "000" both read as 1.
  if (digits.find_first_not_of('0') == std::string::npos) return "1";
  // Example: "12" becomes "8", while "3" stays as typed.
  return ExceedsLimit(digits, kMaxSticks) ? std::to_string(kMaxSticks) : digits;
}

// A polling time is an unsigned whole number; above 32767 it could not be saved
// and read back at the next start (the settings file holds it as a 16-bit
// number), so it stops there.
std::string pollingTimeText(const std::string& text) {
  return WholeNumberUpTo(text, std::numeric_limits<std::int16_t>::max());
}

// The ordinary colours, held against the black of the window: every role is set,
// so none is taken over from the window.
QPalette ordinaryColours() {
  QPalette colours = QApplication::palette();
  colours.setResolveMask(~QPalette::ResolveMask{0});
  return colours;
}

// The whole number a box holds (its filter keeps it one).
std::int16_t boxNumber(const QLineEdit* box) {
  // Narrowed to 16 bits, which the box filters keep in range: sticks up to 8, polling up to 32767.
  return static_cast<std::int16_t>(num::leadingNumber(box->text().toStdString()));
}

// The width a label needs to show text on one line (what its size hint asks for).
int shownTextWidth(const QLabel& label, const QString& text) {
  // A room as large as the biggest short keeps the measured text from wrapping or being clipped.
  const QRect room(0, 0, std::numeric_limits<short>::max(), std::numeric_limits<short>::max());
  const int flags = static_cast<int>(label.alignment()) | Qt::TextSingleLine;
  const QMargins margins = label.contentsMargins();
  return label.fontMetrics().boundingRect(room, flags, text).width() + margins.left() + margins.right() +
         2 * label.margin();
}

void fillStickChooser(QComboBox& chooser, int count) {
  chooser.clear();
  // Example: count 12 gives rows 1 to 8; a count of 0 or less gives no rows.
  for (int i = 1; i <= std::min(count, kMaxSticks); ++i) chooser.addItem(QString::number(i));
  // Selecting the first row of an empty chooser fails the settings load.
  if (chooser.count() == 0) num::raise(num::ErrorCode::InvalidProcedureCall);
  SelectComboIndex(chooser, 0);
}

}  // namespace

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Emits on each release the label receives, whatever the button and wherever the pointer is
  // released.
  emit clicked();
}

// The flags give a title bar with a system menu and close button but no minimize or maximize
// buttons, on a fixed-size frame.
MainWindow::MainWindow(WindowServices services, base::LogSwitch& logSwitch, std::string stateDumpPath)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services),
      logSwitch_(logSwitch),
      stateDumpPath_(std::move(stateDumpPath)) {
  setObjectName(QStringLiteral("MainWindow"));
  // BuildMenus installs event filters on the boxes and chooser made here, so this order is
  // required.
  BuildControls();
  BuildMenus();
}

MainWindow::~MainWindow() {}

void MainWindow::BuildControls() {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // Auto-fill makes the black Window colour actually paint behind the client area.
  setAutoFillBackground(true);

  auto* client = new QWidget(this);
  setCentralWidget(client);

  controls_.Label22 = new QLabel(kTrackingDisabledText, client);
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPointSizeF(9.75);
  verdana.setBold(true);
  controls_.Label22->setFont(verdana);
  QPalette red = controls_.Label22->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  controls_.Label22->setPalette(red);
  // As wide as its longer text, so that the column beside the logo, and the logging
  // box in it, stay put when the text changes.
  controls_.Label22->setMinimumWidth(std::max(shownTextWidth(*controls_.Label22, kTrackingEnabledText),
                                              shownTextWidth(*controls_.Label22, kTrackingDisabledText)));

  controls_.chkLog = new QCheckBox(QStringLiteral("Enable Logging"), client);
  controls_.chkLog->setToolTip(QStringLiteral("Local sticks on"));
  QPalette highlightText = controls_.chkLog->palette();
  // The checkbox text takes the application's highlighted-text colour in both roles it may be
  // painted with, instead of the black window's palette.
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  highlightText.setColor(QPalette::WindowText, highlight);
  highlightText.setColor(QPalette::ButtonText, highlight);
  controls_.chkLog->setPalette(highlightText);
  connect(controls_.chkLog, &QCheckBox::toggled, this, [this] { chkLog_Click(); });

  controls_.Image1 = new ClickablePicture(client);
  controls_.Image1->setPixmap(VeltrimLogo(kLogoSize));
  // Only the picture takes clicks (and shows the hand and the tip), not the black
  // beside it.
  controls_.Image1->setFixedSize(kLogoSize, kLogoSize);
  controls_.Image1->setCursor(Qt::PointingHandCursor);  // its tip comes with the page's address
  connect(controls_.Image1, &ClickablePicture::clicked, this, [this] { Image1_Click(); });

  controls_.cmdExit4 = new QPushButton(QStringLiteral("Exit"), client);
  controls_.cmdExit4->setToolTip(QStringLiteral("Exit program"));
  connect(controls_.cmdExit4, &QPushButton::clicked, this, [this] { cmdExit4_Click(); });

  // The joystick frame keeps the ordinary dialog colours on the black window.
  controls_.Frame2 = new QGroupBox(client);
  controls_.Frame2->setPalette(ordinaryColours());
  controls_.Frame2->setAutoFillBackground(true);
  controls_.chkStick = new QCheckBox(QStringLiteral("Enable joysticks "), controls_.Frame2);
  controls_.chkStick->setToolTip(QStringLiteral("Local sticks on"));
  controls_.txtSticks = new QLineEdit(QStringLiteral("1"), controls_.Frame2);
  controls_.txtSticks->setToolTip(QStringLiteral("How many to use"));
  controls_.txtPoll = new QLineEdit(QStringLiteral("0"), controls_.Frame2);
  controls_.txtPoll->setToolTip(QStringLiteral("Get stick data interval"));
  controls_.cboStick = new QComboBox(controls_.Frame2);
  // Editable, so a stick number can also be typed; cmdStick_Click matches the typed text against
  // the rows.
  controls_.cboStick->setEditable(true);
  controls_.cboStick->setToolTip(QStringLiteral("Which one to set"));
  controls_.cmdStick = new QPushButton(QStringLiteral("Stick setup..."), controls_.Frame2);
  controls_.cmdStick->setToolTip(QStringLiteral("Assign FS functions to axes, buttons"));
  // Stays disabled until EnableStickSetup turns it on.
  controls_.cmdStick->setEnabled(false);
  // textChanged also fires when setText changes the text, so ShowSettings runs these handlers;
  // ShowDetectedStickCount blocks them.
  connect(controls_.txtSticks, &QLineEdit::textChanged, this, [this] { txtSticks_Change(); });
  connect(controls_.txtPoll, &QLineEdit::textChanged, this, [this] { txtPoll_Change(); });
  connect(controls_.chkStick, &QCheckBox::toggled, this, [this] { chkStick_Click(); });
  connect(controls_.cmdStick, &QPushButton::clicked, this, [this] { cmdStick_Click(); });

  // Both timers are created stopped. The owner starts them with StartTickTimer and
  // StartTrackingTimer and stops them with StopTimers.
  controls_.tmrTicks = new QTimer(controls_.Frame2);
  controls_.tmrTicks->setInterval(joystick::kTickIntervalMs);
  connect(controls_.tmrTicks, &QTimer::timeout, this, [this] { tmrTicks_Timer(); });
  controls_.tmrTrack = new QTimer(this);
  controls_.tmrTrack->setInterval(tracking::kTrackIntervalMs);
  // Connected straight to the signal, with no handler in between.
  connect(controls_.tmrTrack, &QTimer::timeout, this, &MainWindow::trackingTimerTicked);

  auto* stickGrid = new QGridLayout(controls_.Frame2);
  stickGrid->addWidget(controls_.chkStick, 0, 0, 1, 2);
  stickGrid->addWidget(new QLabel(QStringLiteral("How many sticks"), controls_.Frame2), 1, 0);
  stickGrid->addWidget(controls_.txtSticks, 1, 1);
  stickGrid->addWidget(new QLabel(QStringLiteral("Polling time (ms)"), controls_.Frame2), 2, 0);
  stickGrid->addWidget(controls_.txtPoll, 2, 1);
  stickGrid->addWidget(controls_.cboStick, 3, 0);
  stickGrid->addWidget(controls_.cmdStick, 3, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(controls_.Label22);
  side->addWidget(controls_.chkLog);
  side->addStretch();
  side->addWidget(controls_.cmdExit4, 0, Qt::AlignRight);
  auto* top = new QHBoxLayout;
  top->addWidget(controls_.Image1, 0, Qt::AlignTop);
  top->addStretch();
  top->addLayout(side);
  auto* whole = new QVBoxLayout(client);
  whole->addLayout(top);
  whole->addWidget(controls_.Frame2);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  bar->setPalette(ordinaryColours());
  bar->setAutoFillBackground(true);
  bar->setSizeGripEnabled(false);
  // Each panel gets stretch 1, so the panels share the bar's width equally.
  for (auto& panel : panels_) {
    panel = new QLabel(bar);
    bar->addWidget(panel, 1);
  }
  setStatusBar(bar);
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setPalette(ordinaryColours());
  bar->setAutoFillBackground(true);

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  controls_.saveAsTemplateItem = file->addAction(QStringLiteral("&Save as Template"));
  controls_.saveAsTemplateItem->setEnabled(false);
  controls_.exitItem = file->addAction(QStringLiteral("&Exit"));
  // Ctrl+C exits; the filters installed below keep the text boxes from taking it for copying.
  controls_.exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(controls_.exitItem, &QAction::triggered, this, &MainWindow::exitItem_Click);
  // The editable chooser's line edit is filtered as well as the chooser, since the line edit holds
  // the focus while the user types.
  for (QObject* box :
       {static_cast<QObject*>(controls_.txtSticks), static_cast<QObject*>(controls_.txtPoll),
        static_cast<QObject*>(controls_.cboStick), static_cast<QObject*>(controls_.cboStick->lineEdit())}) {
    box->installEventFilter(this);
  }

  controls_.networkMenu = bar->addMenu(QStringLiteral("&Network"));
  controls_.networkMenu->addAction(QStringLiteral("&Rescan"));
  controls_.networkMenu->addAction(QStringLiteral("&Find FSUIPC"));
  // The Network and AIRAC entries exist only as disabled menus with items that do nothing.
  controls_.networkMenu->setEnabled(false);
  controls_.airacMenu = bar->addMenu(QStringLiteral("&AIRAC"));
  controls_.airacMenu->addAction(QStringLiteral("&Status"));
  controls_.airacMenu->setEnabled(false);

  QMenu* settings = bar->addMenu(QStringLiteral("Se&ttings"));
  const auto checkItem = [settings](const char* name) {
    QAction* item = settings->addAction(QString::fromLatin1(name));
    item->setCheckable(true);
    return item;
  };
  // Only the tracking switch does more than carry its check mark.
  controls_.automaticTqItem = checkItem("&Automatic TQ");
  controls_.aircraftSoundItem = checkItem("&Enable acft sound");
  controls_.fsOnTopItem = checkItem("FS on &top");
  controls_.fsMaximizedItem = checkItem("FS &maximized");
  controls_.writeMcpOffsetsItem = checkItem("&Write MCP offsets");
  controls_.trackingItem = checkItem("Flight Tracking Enabled");
  connect(controls_.trackingItem, &QAction::triggered, this, &MainWindow::trackingItem_Click);
  // These three only show what ShowSettings loaded; FS on top and FS maximized stay checkable by
  // the user.
  for (QAction* mirrorOnly : {controls_.automaticTqItem, controls_.aircraftSoundItem, controls_.writeMcpOffsetsItem}) {
    mirrorOnly->setEnabled(false);
  }

  controls_.versionMenu = bar->addMenu(QStringLiteral("&Version"));
  controls_.versionMenu->addAction(QStringLiteral("&Ver&sion info"));
  // The Version menu is kept but hidden from the bar.
  controls_.versionMenu->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  controls_.manualItem = help->addAction(QStringLiteral("&Manual"));
  connect(controls_.manualItem, &QAction::triggered, this, &MainWindow::manualItem_Click);
  controls_.aboutItem = help->addAction(QStringLiteral("&About"));
  connect(controls_.aboutItem, &QAction::triggered, this, &MainWindow::aboutItem_Click);
  controls_.checklistItem = help->addAction(QStringLiteral("&Show checklist"));
  controls_.checklistItem->setEnabled(false);

  // The client area is the designed size; the menu bar comes on top of it.
  setFixedSize(twips(kClientWidthTwips), twips(kClientHeightTwips) + bar->sizeHint().height());
}

void MainWindow::ShowSettings(const ShownSettings& settings) {
  // When the text changes, txtSticks_Change runs: it unchecks the joysticks box and refills the
  // chooser before the refill at the end of this method.
  controls_.txtSticks->setText(QString::number(settings.Joysticks));
  // When the text changes, txtPoll_Change rewrites it by the rule of pollingTimeText.
  controls_.txtPoll->setText(QString::number(settings.Polling));
  controls_.aircraftSoundItem->setChecked(settings.SoundOn);
  controls_.automaticTqItem->setChecked(settings.AutoTQ);
  controls_.fsOnTopItem->setChecked(settings.FSOnTop);
  controls_.fsMaximizedItem->setChecked(settings.FSMax);
  controls_.writeMcpOffsetsItem->setChecked(settings.WriteMcpOffsets);
  // setChecked emits no triggered, so trackingItem_Click does not run; the label is updated
  // directly below.
  controls_.trackingItem->setChecked(settings.Tracking);
  ShowTrackingState(settings.Tracking);
  // The chooser offers the file's count (at most 8); a count below 1 leaves it
  // empty, and an empty chooser is a settings error.
  fillStickChooser(*controls_.cboStick, settings.Joysticks);
}

MainWindow::ShownSettings MainWindow::CurrentSettings() const {
  ShownSettings settings;
  settings.Joysticks = boxNumber(controls_.txtSticks);
  // The joysticks switch is stored as 1 or 0.
  settings.JoysticksOn = controls_.chkStick->isChecked() ? 1 : 0;
  settings.Polling = boxNumber(controls_.txtPoll);
  settings.SoundOn = controls_.aircraftSoundItem->isChecked();
  settings.AutoTQ = controls_.automaticTqItem->isChecked();
  settings.FSOnTop = controls_.fsOnTopItem->isChecked();
  settings.FSMax = controls_.fsMaximizedItem->isChecked();
  settings.WriteMcpOffsets = controls_.writeMcpOffsetsItem->isChecked();
  settings.Tracking = controls_.trackingItem->isChecked();
  return settings;
}

// Goes through the Exit button, so every exit request ends in the same exitPressed signal.
void MainWindow::PressExit() { controls_.cmdExit4->click(); }

void MainWindow::StartTickTimer() { controls_.tmrTicks->start(); }

void MainWindow::StartTrackingTimer() { controls_.tmrTrack->start(); }

void MainWindow::StopTimers() {
  controls_.tmrTicks->stop();
  controls_.tmrTrack->stop();
}

void MainWindow::cmdExit4_Click() { emit exitPressed(); }

void MainWindow::Unload() {
  // Set before close() so that closeEvent accepts instead of turning the close into another Exit
  // press.
  unloadingByProgram_ = true;
  close();
}

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(qt(caption));
  PublishState();
}

void MainWindow::SetTrackingPageAddress(std::string address) {
  trackingPageAddress_ = std::move(address);
  controls_.Image1->setToolTip(QStringLiteral("Follow your flight live on the tracking page: ") +
                               QString::fromStdString(trackingPageAddress_));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unloadingByProgram_) {
    event->accept();
    return;
  }
  // A user's close is refused and sent through Exit, leaving the owner to decide and call Unload.
  event->ignore();
  PressExit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the exact Ctrl+C combination matches; Ctrl+Shift+C stays with the box.
    if (QKeySequence(key->keyCombination()) == controls_.exitItem->shortcut()) {
      event->ignore();  // not taken by the box: the shortcut goes to the menu entry
      // Returning true keeps the box from seeing the override and claiming the key for itself.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Status bar and small services ------------------------------------------

void MainWindow::SetStatusText(int id, const std::string& text) {
  // Blank text changes nothing: no panel, no log line and no state dump.
  if (base::IsBlankStatusText(text)) return;
  // Other ids reach no panel but are still logged and dumped; id 2 fills the second panel.
  if (id == 1 || id == 2) panels_[static_cast<std::size_t>(id - 1)]->setText(qt(text));
  base::WriteLogIfEnabled(logSwitch_, text);
  PublishState();
}

std::string MainWindow::Caption() const { return windowTitle().toStdString(); }

std::string MainWindow::PanelText(int id) const {
  if (id != 1 && id != 2) return {};
  return panels_[static_cast<std::size_t>(id - 1)]->text().toStdString();
}

// The dump always holds the caption and the first two panels, in that order.
void MainWindow::PublishState() const { DumpWindowState(stateDumpPath_, {Caption(), PanelText(1), PanelText(2)}); }

void MainWindow::SetTabs() {
  setTabOrder(controls_.chkStick, controls_.txtSticks);
  setTabOrder(controls_.txtSticks, controls_.txtPoll);
  setTabOrder(controls_.txtPoll, controls_.cmdStick);
  setTabOrder(controls_.cmdStick, controls_.cboStick);
}

// ---- Event handlers -------------------------------------------------------

void MainWindow::chkLog_Click() { logSwitch_.SetLoggingEnabled(controls_.chkLog->isChecked()); }

void MainWindow::exitItem_Click() { PressExit(); }

void MainWindow::trackingItem_Click() {
  const bool tracking = controls_.trackingItem->isChecked();
  ShowTrackingState(tracking);
  if (!tracking) {
    // Turning tracking off shows 0 in both panels, and that is also logged and dumped.
    SetStatusText(1, "0");
    SetStatusText(2, "0");
  }
}

void MainWindow::ShowTrackingState(bool tracking) {
  controls_.Label22->setText(tracking ? kTrackingEnabledText : kTrackingDisabledText);
}

void MainWindow::manualItem_Click() {
  platform::OpenWithShell(services_.shell, services_.messageBoxes, base::ProgramFolder() + "/Docs/manual.htm");
}

void MainWindow::aboutItem_Click() {
  // Created once as a child of this window; later clicks show and raise the same window again.
  if (about_ == nullptr) about_ = new AboutWindow(this);
  about_->show();
  about_->raise();
}

void MainWindow::Image1_Click() {
  // Opens the address last given to SetTrackingPageAddress.
  platform::OpenWithShell(services_.shell, services_.messageBoxes, trackingPageAddress_);
}

void MainWindow::SetChkStickValue(bool on) {
  // Setting the box to its current state emits no toggled, so the handler is called directly.
  // Either way, joysticksSwitched is emitted once.
  if (controls_.chkStick->isChecked() == on) {
    chkStick_Click();
  } else {
    controls_.chkStick->setChecked(on);  // the change runs the handler
  }
}

void MainWindow::chkStick_Click() { emit joysticksSwitched(); }

// The chosen row's stick ("1" is stick 0); a typed text that names no row opens
// nothing.
void MainWindow::cmdStick_Click() {
  // The row index is the stick number, so the text "2" matches row 1. Surrounding spaces are
  // trimmed, and the rest must match exactly.
  const int row = controls_.cboStick->findText(controls_.cboStick->currentText().trimmed(), Qt::MatchExactly);
  if (row >= 0) emit stickSetupChosen(row);
}

void MainWindow::tmrTicks_Timer() { emit tickTimerTicked(); }

void MainWindow::txtSticks_Change() {
  // Any change of the count turns the joysticks off first; if the box was checked, this emits
  // joysticksSwitched.
  controls_.chkStick->setChecked(false);
  QLineEdit& box = *controls_.txtSticks;
  const QString count = QString::fromStdString(stickCountText(box.text().toStdString()));
  if (count != box.text()) {
    // Blocking the box's signals keeps the corrected text from running this handler again.
    const QSignalBlocker quiet(box);
    box.setText(count);
  }
  // Example: typing "12" shows "8", and the chooser offers 1 to 8.
  fillStickChooser(*controls_.cboStick, count.toInt());
}

void MainWindow::txtPoll_Change() {
  QLineEdit& box = *controls_.txtPoll;
  const QString poll = QString::fromStdString(pollingTimeText(box.text().toStdString()));
  if (poll != box.text()) {
    // The same correction as for the stick count, also without re-entering the handler.
    const QSignalBlocker quiet(box);
    box.setText(poll);
  }
}

bool MainWindow::AircraftSoundChecked() const { return controls_.aircraftSoundItem->isChecked(); }
bool MainWindow::TrackingChecked() const { return controls_.trackingItem->isChecked(); }
void MainWindow::StopTrackingTimer() { controls_.tmrTrack->stop(); }
bool MainWindow::WriteMcpOffsetsChecked() const { return controls_.writeMcpOffsetsItem->isChecked(); }

bool MainWindow::JoysticksChecked() const { return controls_.chkStick->isChecked(); }
void MainWindow::UncheckJoysticks() { controls_.chkStick->setChecked(false); }
std::int16_t MainWindow::StickCount() const { return boxNumber(controls_.txtSticks); }
// The polling box holds a whole number from 0 to 32767, so the cast keeps the value.
std::uint32_t MainWindow::PollingMs() const { return static_cast<std::uint32_t>(boxNumber(controls_.txtPoll)); }

void MainWindow::ShowDetectedStickCount(std::int16_t count) {
  // Blocked so that the detected count neither unchecks the joysticks nor passes through the count
  // filter.
  const QSignalBlocker quiet(controls_.txtSticks);
  controls_.txtSticks->setText(QString::number(count));
  // A count below 1 leaves the chooser empty and raises the settings error.
  fillStickChooser(*controls_.cboStick, count);
}

void MainWindow::EnableStickSetup(bool enabled) { controls_.cmdStick->setEnabled(enabled); }

}  // namespace veltrim::windows
