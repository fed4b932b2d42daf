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
constexpr int kTickIntervalMs = 400;
constexpr int kTrackIntervalMs = 5000;
constexpr int kMaxSticks = 8;
constexpr int kLogoSize = 64;
const QString kTrackingEnabledText = QStringLiteral("Flight Tracking Enabled");
const QString kTrackingDisabledText = QStringLiteral("Flight Tracking Disabled");

constexpr int twips(int value) { return value / kTwipsPerPixel; }

QString qt(const std::string& text) { return QString::fromStdString(text); }

// A stick count is a whole number from 1 to 8; anything else ends as 1, or as 8
// when it is larger.
std::string stickCountText(const std::string& text) {
  const std::string digits = FilteredWholeNumber(text);
  if (digits.find_first_not_of('0') == std::string::npos) return "1";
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
  return static_cast<std::int16_t>(num::leadingNumber(box->text().toStdString()));
}

// The width a label needs to show text on one line (what its size hint asks for).
int shownTextWidth(const QLabel& label, const QString& text) {
  const QRect room(0, 0, std::numeric_limits<short>::max(), std::numeric_limits<short>::max());
  const int flags = static_cast<int>(label.alignment()) | Qt::TextSingleLine;
  const QMargins margins = label.contentsMargins();
  return label.fontMetrics().boundingRect(room, flags, text).width() + margins.left() + margins.right() +
         2 * label.margin();
}

void fillStickChooser(QComboBox& chooser, int count) {
  chooser.clear();
  for (int i = 1; i <= std::min(count, kMaxSticks); ++i) chooser.addItem(QString::number(i));
  // Selecting the first row of an empty chooser fails the settings load.
  if (chooser.count() == 0) num::raise(num::ErrorCode::InvalidProcedureCall);
  SelectComboIndex(chooser, 0);
}

}  // namespace

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  emit clicked();
}

MainWindow::MainWindow(WindowServices services, base::LogSwitch& logSwitch, std::string stateDumpPath)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services),
      logSwitch_(logSwitch),
      stateDumpPath_(std::move(stateDumpPath)) {
  setObjectName(QStringLiteral("MainWindow"));
  BuildControls();
  BuildMenus();
}

MainWindow::~MainWindow() {}

void MainWindow::BuildControls() {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  auto* client = new QWidget(this);
  setCentralWidget(client);

  trackingLabel = new QLabel(kTrackingDisabledText, client);
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPointSizeF(9.75);
  verdana.setBold(true);
  trackingLabel->setFont(verdana);
  QPalette red = trackingLabel->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  trackingLabel->setPalette(red);
  // As wide as its longer text, so that the column beside the logo, and the logging
  // box in it, stay put when the text changes.
  trackingLabel->setMinimumWidth(std::max(shownTextWidth(*trackingLabel, kTrackingEnabledText),
                                          shownTextWidth(*trackingLabel, kTrackingDisabledText)));

  loggingCheck = new QCheckBox(QStringLiteral("Enable Logging"), client);
  loggingCheck->setToolTip(QStringLiteral("Local sticks on"));
  QPalette highlightText = loggingCheck->palette();
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  highlightText.setColor(QPalette::WindowText, highlight);
  highlightText.setColor(QPalette::ButtonText, highlight);
  loggingCheck->setPalette(highlightText);
  connect(loggingCheck, &QCheckBox::toggled, this, [this] { chkLog_Click(); });

  logo = new ClickablePicture(client);
  logo->setPixmap(VeltrimLogo(kLogoSize));
  // Only the picture takes clicks (and shows the hand and the tip), not the black
  // beside it.
  logo->setFixedSize(kLogoSize, kLogoSize);
  logo->setCursor(Qt::PointingHandCursor);
  logo->setToolTip(QStringLiteral("Follow your flight live on the tracking page: ") +
                   QString::fromStdString(trackingPageAddress_));
  connect(logo, &ClickablePicture::clicked, this, [this] { Image1_Click(); });

  exitButton = new QPushButton(QStringLiteral("Exit"), client);
  exitButton->setToolTip(QStringLiteral("Exit program"));
  connect(exitButton, &QPushButton::clicked, this, [this] { cmdExit4_Click(); });

  // The joystick frame keeps the ordinary dialog colours on the black window.
  joystickFrame = new QGroupBox(client);
  joystickFrame->setPalette(ordinaryColours());
  joystickFrame->setAutoFillBackground(true);
  chkStick = new QCheckBox(QStringLiteral("Enable joysticks "), joystickFrame);
  chkStick->setToolTip(QStringLiteral("Local sticks on"));
  txtSticks = new QLineEdit(QStringLiteral("1"), joystickFrame);
  txtSticks->setToolTip(QStringLiteral("How many to use"));
  txtPoll = new QLineEdit(QStringLiteral("0"), joystickFrame);
  txtPoll->setToolTip(QStringLiteral("Get stick data interval"));
  cboStick = new QComboBox(joystickFrame);
  cboStick->setEditable(true);
  cboStick->setToolTip(QStringLiteral("Which one to set"));
  cmdStick = new QPushButton(QStringLiteral("Stick setup..."), joystickFrame);
  cmdStick->setToolTip(QStringLiteral("Assign FS functions to axes, buttons"));
  cmdStick->setEnabled(false);
  connect(txtSticks, &QLineEdit::textChanged, this, [this] { txtSticks_Change(); });
  connect(txtPoll, &QLineEdit::textChanged, this, [this] { txtPoll_Change(); });
  connect(chkStick, &QCheckBox::toggled, this, [this] { chkStick_Click(); });
  connect(cmdStick, &QPushButton::clicked, this, [this] { cmdStick_Click(); });

  tmrTicks = new QTimer(joystickFrame);
  tmrTicks->setInterval(kTickIntervalMs);
  connect(tmrTicks, &QTimer::timeout, this, [this] { tmrTicks_Timer(); });
  tmrTrack = new QTimer(this);
  tmrTrack->setInterval(kTrackIntervalMs);

  auto* stickGrid = new QGridLayout(joystickFrame);
  stickGrid->addWidget(chkStick, 0, 0, 1, 2);
  stickGrid->addWidget(new QLabel(QStringLiteral("How many sticks"), joystickFrame), 1, 0);
  stickGrid->addWidget(txtSticks, 1, 1);
  stickGrid->addWidget(new QLabel(QStringLiteral("Polling time (ms)"), joystickFrame), 2, 0);
  stickGrid->addWidget(txtPoll, 2, 1);
  stickGrid->addWidget(cboStick, 3, 0);
  stickGrid->addWidget(cmdStick, 3, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(trackingLabel);
  side->addWidget(loggingCheck);
  side->addStretch();
  side->addWidget(exitButton, 0, Qt::AlignRight);
  auto* top = new QHBoxLayout;
  top->addWidget(logo, 0, Qt::AlignTop);
  top->addStretch();
  top->addLayout(side);
  auto* whole = new QVBoxLayout(client);
  whole->addLayout(top);
  whole->addWidget(joystickFrame);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  bar->setPalette(ordinaryColours());
  bar->setAutoFillBackground(true);
  bar->setSizeGripEnabled(false);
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
  saveAsTemplateItem = file->addAction(QStringLiteral("&Save as Template"));
  saveAsTemplateItem->setEnabled(false);
  exitItem = file->addAction(QStringLiteral("&Exit"));
  exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(exitItem, &QAction::triggered, this, [this] { File_Click(2); });
  for (QObject* box : {static_cast<QObject*>(txtSticks), static_cast<QObject*>(txtPoll),
                       static_cast<QObject*>(cboStick), static_cast<QObject*>(cboStick->lineEdit())}) {
    box->installEventFilter(this);
  }

  networkMenu = bar->addMenu(QStringLiteral("&Network"));
  networkMenu->addAction(QStringLiteral("&Rescan"));
  networkMenu->addAction(QStringLiteral("&Find FSUIPC"));
  networkMenu->setEnabled(false);
  airacMenu = bar->addMenu(QStringLiteral("&AIRAC"));
  airacMenu->addAction(QStringLiteral("&Status"));
  airacMenu->setEnabled(false);

  QMenu* settings = bar->addMenu(QStringLiteral("Se&ttings"));
  const std::array<const char*, 6> settingNames = {"&Automatic TQ", "&Enable acft sound", "FS on &top",
                                                   "FS &maximized", "&Write MCP offsets", "Flight Tracking Enabled"};
  std::array<QAction**, 6> settingItems = {&automaticTqItem, &aircraftSoundItem,   &fsOnTopItem,
                                           &fsMaximizedItem, &writeMcpOffsetsItem, &trackingItem};
  for (int i = 0; i < static_cast<int>(settingItems.size()); ++i) {
    QAction* item = settings->addAction(QString::fromLatin1(settingNames[static_cast<std::size_t>(i)]));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, i] { Settings_Click(i); });
    *settingItems[static_cast<std::size_t>(i)] = item;
  }
  for (QAction* mirrorOnly : {automaticTqItem, aircraftSoundItem, writeMcpOffsetsItem}) mirrorOnly->setEnabled(false);

  versionMenu = bar->addMenu(QStringLiteral("&Version"));
  versionMenu->addAction(QStringLiteral("&Ver&sion info"));
  versionMenu->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  const std::array<const char*, 3> helpNames = {"&Manual", "&About", "&Show checklist"};
  std::array<QAction**, 3> helpItems = {&manualItem, &aboutItem, &checklistItem};
  for (int i = 0; i < static_cast<int>(helpItems.size()); ++i) {
    QAction* item = help->addAction(QString::fromLatin1(helpNames[static_cast<std::size_t>(i)]));
    connect(item, &QAction::triggered, this, [this, i] { Help_Click(i); });
    *helpItems[static_cast<std::size_t>(i)] = item;
  }
  checklistItem->setEnabled(false);

  // The client area is the designed size; the menu bar comes on top of it.
  setFixedSize(twips(kClientWidthTwips), twips(kClientHeightTwips) + bar->sizeHint().height());
}

void MainWindow::ShowSettings(const ProgramSettings& settings) {
  txtSticks->setText(QString::number(settings.Joysticks));
  txtPoll->setText(QString::number(settings.Polling));
  aircraftSoundItem->setChecked(settings.SoundOn);
  automaticTqItem->setChecked(settings.AutoTQ);
  fsOnTopItem->setChecked(settings.FSOnTop);
  fsMaximizedItem->setChecked(settings.FSMax);
  writeMcpOffsetsItem->setChecked(settings.WriteMcpOffsets);
  trackingItem->setChecked(settings.Tracking);
  ShowTrackingState(settings.Tracking);
  // The chooser offers the file's count (at most 8); a count below 1 leaves it
  // empty, and an empty chooser is a settings error.
  fillStickChooser(*cboStick, settings.Joysticks);
}

ProgramSettings MainWindow::CurrentSettings() const {
  ProgramSettings settings;
  settings.Joysticks = boxNumber(txtSticks);
  settings.JoysticksOn = chkStick->isChecked() ? 1 : 0;
  settings.Polling = boxNumber(txtPoll);
  settings.SoundOn = aircraftSoundItem->isChecked();
  settings.AutoTQ = automaticTqItem->isChecked();
  settings.FSOnTop = fsOnTopItem->isChecked();
  settings.FSMax = fsMaximizedItem->isChecked();
  settings.WriteMcpOffsets = writeMcpOffsetsItem->isChecked();
  settings.Tracking = trackingItem->isChecked();
  return settings;
}

void MainWindow::cmdExit4_Click() {
  if (exitHandler_) exitHandler_();
}

void MainWindow::Unload() {
  unloadingByProgram_ = true;
  close();
}

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(qt(caption));
  PublishState();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unloadingByProgram_) {
    event->accept();
    return;
  }
  event->ignore();
  exitButton->click();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) == exitItem->shortcut()) {
      event->ignore();  // not taken by the box: the shortcut goes to the menu entry
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Status bar and small services ------------------------------------------

void MainWindow::SetStatusText(int id, const std::string& text) {
  if (base::IsBlankStatusText(text)) return;
  if (id == 1 || id == 2) panels_[static_cast<std::size_t>(id - 1)]->setText(qt(text));
  base::WriteLogIfEnabled(logSwitch_, text);
  PublishState();
}

std::string MainWindow::Caption() const { return windowTitle().toStdString(); }

std::string MainWindow::PanelText(int id) const {
  if (id != 1 && id != 2) return {};
  return panels_[static_cast<std::size_t>(id - 1)]->text().toStdString();
}

void MainWindow::PublishState() const { DumpWindowState(stateDumpPath_, {Caption(), PanelText(1), PanelText(2)}); }

void MainWindow::SetTabs() {
  setTabOrder(chkStick, txtSticks);
  setTabOrder(txtSticks, txtPoll);
  setTabOrder(txtPoll, cmdStick);
  setTabOrder(cmdStick, cboStick);
}

// ---- Event handlers -------------------------------------------------------

void MainWindow::chkLog_Click() { logSwitch_.SetLoggingEnabled(loggingCheck->isChecked()); }

void MainWindow::File_Click(int index) {
  if (index == 2) exitButton->click();
}

void MainWindow::Settings_Click(int index) {
  if (index != 5) return;  // the others only carry their check mark
  const bool tracking = trackingItem->isChecked();
  ShowTrackingState(tracking);
  if (!tracking) {
    SetStatusText(1, "0");
    SetStatusText(2, "0");
  }
}

void MainWindow::ShowTrackingState(bool tracking) {
  trackingLabel->setText(tracking ? QStringLiteral("Flight Tracking Enabled")
                                  : QStringLiteral("Flight Tracking Disabled"));
}

void MainWindow::Help_Click(int index) {
  if (index == 0)
    platform::OpenWithShell(services_.shell, services_.dialogs.messageBoxes,
                            base::ProgramFolder() + "/Docs/manual.htm");
  if (index == 1) {
    if (about_ == nullptr) about_ = new AboutWindow(this);
    about_->show();
    about_->raise();
  }
}

void MainWindow::Image1_Click() {
  platform::OpenWithShell(services_.shell, services_.dialogs.messageBoxes, trackingPageAddress_);
}

void MainWindow::SetChkStickValue(bool on) {
  if (chkStick->isChecked() == on) {
    chkStick_Click();
  } else {
    chkStick->setChecked(on);  // the change runs the handler
  }
}

// Checked: every detected stick is set up anew from its stick file and the
// sticks below the count are polled. Unchecked: every stick is dropped.
void MainWindow::chkStick_Click() {
  if (sticks_ == nullptr) return;
  if (chkStick->isChecked()) {
    std::int16_t count = boxNumber(txtSticks);
    if (!sticks_->InitJoystick(count)) {
      chkStick->setChecked(false);  // its handler drops what there is
      return;
    }
    if (count != boxNumber(txtSticks)) {
      // Fewer attached than asked for: the count follows, input stays on.
      const QSignalBlocker quiet(txtSticks);
      txtSticks->setText(QString::number(count));
      fillStickChooser(*cboStick, count);
    }
  }
  if (chkStick->isChecked()) {
    StartAllSticks();
    cmdStick->setEnabled(true);
  } else {
    cmdStick->setEnabled(false);
    KillAllSticks();
  }
}

void MainWindow::StartAllSticks() {
  if (sticks_ != nullptr) {
    sticks_->StartAllSticks(boxNumber(txtSticks), static_cast<std::uint32_t>(boxNumber(txtPoll)));
  }
}

void MainWindow::KillAllSticks() {
  if (sticks_ != nullptr) sticks_->KillAllSticks();
}

// The chosen row's stick ("1" is stick 0); a typed text that names no row, or a
// stick that is not set up, opens nothing.
void MainWindow::cmdStick_Click() {
  if (sticks_ == nullptr || !stickSetupOpener_) return;
  const int row = cboStick->findText(cboStick->currentText().trimmed(), Qt::MatchExactly);
  if (row < 0) return;
  if (joystick::Stick* stick = sticks_->StickForms(row)) stickSetupOpener_(*stick);
}

void MainWindow::tmrTicks_Timer() {
  if (sticks_ != nullptr) {
    sticks_->tmrTicks_Timer(services_.clock.tickCount(), static_cast<std::uint32_t>(boxNumber(txtPoll)));
  }
}

void MainWindow::txtSticks_Change() {
  chkStick->setChecked(false);
  const QString count = QString::fromStdString(stickCountText(txtSticks->text().toStdString()));
  if (count != txtSticks->text()) {
    const QSignalBlocker quiet(txtSticks);
    txtSticks->setText(count);
  }
  fillStickChooser(*cboStick, count.toInt());
}

void MainWindow::txtPoll_Change() {
  const QString poll = QString::fromStdString(pollingTimeText(txtPoll->text().toStdString()));
  if (poll != txtPoll->text()) {
    const QSignalBlocker quiet(txtPoll);
    txtPoll->setText(poll);
  }
}

bool MainWindow::AircraftSoundChecked() const { return aircraftSoundItem->isChecked(); }
bool MainWindow::TrackingChecked() const { return trackingItem->isChecked(); }
void MainWindow::StopTrackingTimer() { tmrTrack->stop(); }
bool MainWindow::WriteMcpOffsetsChecked() const { return writeMcpOffsetsItem->isChecked(); }

}  // namespace veltrim::windows
