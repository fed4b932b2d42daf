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

MainWindow::MainWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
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

  controls_.trackingLabel = new QLabel(kTrackingDisabledText, client);
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPointSizeF(9.75);
  verdana.setBold(true);
  controls_.trackingLabel->setFont(verdana);
  QPalette red = controls_.trackingLabel->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  controls_.trackingLabel->setPalette(red);
  // As wide as its longer text, so that the column beside the logo, and the logging
  // box in it, stay put when the text changes.
  controls_.trackingLabel->setMinimumWidth(std::max(shownTextWidth(*controls_.trackingLabel, kTrackingEnabledText),
                                                    shownTextWidth(*controls_.trackingLabel, kTrackingDisabledText)));

  controls_.loggingCheck = new QCheckBox(QStringLiteral("Enable Logging"), client);
  controls_.loggingCheck->setToolTip(QStringLiteral("Local sticks on"));
  QPalette highlightText = controls_.loggingCheck->palette();
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  highlightText.setColor(QPalette::WindowText, highlight);
  highlightText.setColor(QPalette::ButtonText, highlight);
  controls_.loggingCheck->setPalette(highlightText);
  connect(controls_.loggingCheck, &QCheckBox::toggled, this, [this] { chkLog_Click(); });

  controls_.logo = new ClickablePicture(client);
  controls_.logo->setPixmap(VeltrimLogo(kLogoSize));
  // Only the picture takes clicks (and shows the hand and the tip), not the black
  // beside it.
  controls_.logo->setFixedSize(kLogoSize, kLogoSize);
  controls_.logo->setCursor(Qt::PointingHandCursor);  // its tip comes with the page's address
  connect(controls_.logo, &ClickablePicture::clicked, this, [this] { Image1_Click(); });

  controls_.exitButton = new QPushButton(QStringLiteral("Exit"), client);
  controls_.exitButton->setToolTip(QStringLiteral("Exit program"));
  connect(controls_.exitButton, &QPushButton::clicked, this, [this] { cmdExit4_Click(); });

  // The joystick frame keeps the ordinary dialog colours on the black window.
  controls_.joystickFrame = new QGroupBox(client);
  controls_.joystickFrame->setPalette(ordinaryColours());
  controls_.joystickFrame->setAutoFillBackground(true);
  controls_.joysticksCheck = new QCheckBox(QStringLiteral("Enable joysticks "), controls_.joystickFrame);
  controls_.joysticksCheck->setToolTip(QStringLiteral("Local sticks on"));
  controls_.stickCountBox = new QLineEdit(QStringLiteral("1"), controls_.joystickFrame);
  controls_.stickCountBox->setToolTip(QStringLiteral("How many to use"));
  controls_.pollingBox = new QLineEdit(QStringLiteral("0"), controls_.joystickFrame);
  controls_.pollingBox->setToolTip(QStringLiteral("Get stick data interval"));
  controls_.stickChooser = new QComboBox(controls_.joystickFrame);
  controls_.stickChooser->setEditable(true);
  controls_.stickChooser->setToolTip(QStringLiteral("Which one to set"));
  controls_.stickSetupButton = new QPushButton(QStringLiteral("Stick setup..."), controls_.joystickFrame);
  controls_.stickSetupButton->setToolTip(QStringLiteral("Assign FS functions to axes, buttons"));
  controls_.stickSetupButton->setEnabled(false);
  connect(controls_.stickCountBox, &QLineEdit::textChanged, this, [this] { txtSticks_Change(); });
  connect(controls_.pollingBox, &QLineEdit::textChanged, this, [this] { txtPoll_Change(); });
  connect(controls_.joysticksCheck, &QCheckBox::toggled, this, [this] { chkStick_Click(); });
  connect(controls_.stickSetupButton, &QPushButton::clicked, this, [this] { cmdStick_Click(); });

  controls_.tickTimer = new QTimer(controls_.joystickFrame);
  controls_.tickTimer->setInterval(joystick::kTickIntervalMs);
  connect(controls_.tickTimer, &QTimer::timeout, this, [this] { tmrTicks_Timer(); });
  controls_.trackTimer = new QTimer(this);
  controls_.trackTimer->setInterval(tracking::kTrackIntervalMs);
  connect(controls_.trackTimer, &QTimer::timeout, this, &MainWindow::trackingTimerTicked);

  auto* stickGrid = new QGridLayout(controls_.joystickFrame);
  stickGrid->addWidget(controls_.joysticksCheck, 0, 0, 1, 2);
  stickGrid->addWidget(new QLabel(QStringLiteral("How many sticks"), controls_.joystickFrame), 1, 0);
  stickGrid->addWidget(controls_.stickCountBox, 1, 1);
  stickGrid->addWidget(new QLabel(QStringLiteral("Polling time (ms)"), controls_.joystickFrame), 2, 0);
  stickGrid->addWidget(controls_.pollingBox, 2, 1);
  stickGrid->addWidget(controls_.stickChooser, 3, 0);
  stickGrid->addWidget(controls_.stickSetupButton, 3, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(controls_.trackingLabel);
  side->addWidget(controls_.loggingCheck);
  side->addStretch();
  side->addWidget(controls_.exitButton, 0, Qt::AlignRight);
  auto* top = new QHBoxLayout;
  top->addWidget(controls_.logo, 0, Qt::AlignTop);
  top->addStretch();
  top->addLayout(side);
  auto* whole = new QVBoxLayout(client);
  whole->addLayout(top);
  whole->addWidget(controls_.joystickFrame);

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
  controls_.saveAsTemplateItem = file->addAction(QStringLiteral("&Save as Template"));
  controls_.saveAsTemplateItem->setEnabled(false);
  controls_.exitItem = file->addAction(QStringLiteral("&Exit"));
  controls_.exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(controls_.exitItem, &QAction::triggered, this, &MainWindow::FileExit_Click);
  for (QObject* box :
       {static_cast<QObject*>(controls_.stickCountBox), static_cast<QObject*>(controls_.pollingBox),
        static_cast<QObject*>(controls_.stickChooser), static_cast<QObject*>(controls_.stickChooser->lineEdit())}) {
    box->installEventFilter(this);
  }

  controls_.networkMenu = bar->addMenu(QStringLiteral("&Network"));
  controls_.networkMenu->addAction(QStringLiteral("&Rescan"));
  controls_.networkMenu->addAction(QStringLiteral("&Find FSUIPC"));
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
  connect(controls_.trackingItem, &QAction::triggered, this, &MainWindow::SettingsTracking_Click);
  for (QAction* mirrorOnly : {controls_.automaticTqItem, controls_.aircraftSoundItem, controls_.writeMcpOffsetsItem}) {
    mirrorOnly->setEnabled(false);
  }

  controls_.versionMenu = bar->addMenu(QStringLiteral("&Version"));
  controls_.versionMenu->addAction(QStringLiteral("&Ver&sion info"));
  controls_.versionMenu->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  controls_.manualItem = help->addAction(QStringLiteral("&Manual"));
  connect(controls_.manualItem, &QAction::triggered, this, &MainWindow::HelpManual_Click);
  controls_.aboutItem = help->addAction(QStringLiteral("&About"));
  connect(controls_.aboutItem, &QAction::triggered, this, &MainWindow::HelpAbout_Click);
  controls_.checklistItem = help->addAction(QStringLiteral("&Show checklist"));
  controls_.checklistItem->setEnabled(false);

  // The client area is the designed size; the menu bar comes on top of it.
  setFixedSize(twips(kClientWidthTwips), twips(kClientHeightTwips) + bar->sizeHint().height());
}

void MainWindow::ShowSettings(const ShownSettings& settings) {
  controls_.stickCountBox->setText(QString::number(settings.Joysticks));
  controls_.pollingBox->setText(QString::number(settings.Polling));
  controls_.aircraftSoundItem->setChecked(settings.SoundOn);
  controls_.automaticTqItem->setChecked(settings.AutoTQ);
  controls_.fsOnTopItem->setChecked(settings.FSOnTop);
  controls_.fsMaximizedItem->setChecked(settings.FSMax);
  controls_.writeMcpOffsetsItem->setChecked(settings.WriteMcpOffsets);
  controls_.trackingItem->setChecked(settings.Tracking);
  ShowTrackingState(settings.Tracking);
  // The chooser offers the file's count (at most 8); a count below 1 leaves it
  // empty, and an empty chooser is a settings error.
  fillStickChooser(*controls_.stickChooser, settings.Joysticks);
}

MainWindow::ShownSettings MainWindow::CurrentSettings() const {
  ShownSettings settings;
  settings.Joysticks = boxNumber(controls_.stickCountBox);
  settings.JoysticksOn = controls_.joysticksCheck->isChecked() ? 1 : 0;
  settings.Polling = boxNumber(controls_.pollingBox);
  settings.SoundOn = controls_.aircraftSoundItem->isChecked();
  settings.AutoTQ = controls_.automaticTqItem->isChecked();
  settings.FSOnTop = controls_.fsOnTopItem->isChecked();
  settings.FSMax = controls_.fsMaximizedItem->isChecked();
  settings.WriteMcpOffsets = controls_.writeMcpOffsetsItem->isChecked();
  settings.Tracking = controls_.trackingItem->isChecked();
  return settings;
}

void MainWindow::PressExit() { controls_.exitButton->click(); }

void MainWindow::StartTickTimer() { controls_.tickTimer->start(); }

void MainWindow::StartTrackingTimer() { controls_.trackTimer->start(); }

void MainWindow::cmdExit4_Click() { emit exitPressed(); }

void MainWindow::Unload() {
  unloadingByProgram_ = true;
  close();
}

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(qt(caption));
  PublishState();
}

void MainWindow::SetTrackingPageAddress(std::string address) {
  trackingPageAddress_ = std::move(address);
  controls_.logo->setToolTip(QStringLiteral("Follow your flight live on the tracking page: ") +
                             QString::fromStdString(trackingPageAddress_));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unloadingByProgram_) {
    event->accept();
    return;
  }
  event->ignore();
  PressExit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) == controls_.exitItem->shortcut()) {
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
  base::WriteLogIfEnabled(text);
  PublishState();
}

std::string MainWindow::Caption() const { return windowTitle().toStdString(); }

std::string MainWindow::PanelText(int id) const {
  if (id != 1 && id != 2) return {};
  return panels_[static_cast<std::size_t>(id - 1)]->text().toStdString();
}

void MainWindow::PublishState() const { DumpWindowState({Caption(), PanelText(1), PanelText(2)}); }

void MainWindow::SetTabs() {
  setTabOrder(controls_.joysticksCheck, controls_.stickCountBox);
  setTabOrder(controls_.stickCountBox, controls_.pollingBox);
  setTabOrder(controls_.pollingBox, controls_.stickSetupButton);
  setTabOrder(controls_.stickSetupButton, controls_.stickChooser);
}

// ---- Event handlers -------------------------------------------------------

void MainWindow::chkLog_Click() { base::LoggingEnabled = controls_.loggingCheck->isChecked() ? 1 : 0; }

void MainWindow::FileExit_Click() { PressExit(); }

void MainWindow::SettingsTracking_Click() {
  const bool tracking = controls_.trackingItem->isChecked();
  ShowTrackingState(tracking);
  if (!tracking) {
    SetStatusText(1, "0");
    SetStatusText(2, "0");
  }
}

void MainWindow::ShowTrackingState(bool tracking) {
  controls_.trackingLabel->setText(tracking ? kTrackingEnabledText : kTrackingDisabledText);
}

void MainWindow::HelpManual_Click() { platform::OpenWithShell(base::ProgramFolder() + "/Docs/manual.htm"); }

void MainWindow::HelpAbout_Click() {
  if (about_ == nullptr) about_ = new AboutWindow(this);
  about_->show();
  about_->raise();
}

void MainWindow::Image1_Click() { platform::OpenWithShell(trackingPageAddress_); }

void MainWindow::SetChkStickValue(bool on) {
  if (controls_.joysticksCheck->isChecked() == on) {
    chkStick_Click();
  } else {
    controls_.joysticksCheck->setChecked(on);  // the change runs the handler
  }
}

void MainWindow::chkStick_Click() { emit joysticksSwitched(); }

// The chosen row's stick ("1" is stick 0); a typed text that names no row opens
// nothing.
void MainWindow::cmdStick_Click() {
  const int row = controls_.stickChooser->findText(controls_.stickChooser->currentText().trimmed(), Qt::MatchExactly);
  if (row >= 0) emit stickSetupChosen(row);
}

void MainWindow::tmrTicks_Timer() { emit tickTimerTicked(); }

void MainWindow::txtSticks_Change() {
  controls_.joysticksCheck->setChecked(false);
  QLineEdit& box = *controls_.stickCountBox;
  const QString count = QString::fromStdString(stickCountText(box.text().toStdString()));
  if (count != box.text()) {
    const QSignalBlocker quiet(box);
    box.setText(count);
  }
  fillStickChooser(*controls_.stickChooser, count.toInt());
}

void MainWindow::txtPoll_Change() {
  QLineEdit& box = *controls_.pollingBox;
  const QString poll = QString::fromStdString(pollingTimeText(box.text().toStdString()));
  if (poll != box.text()) {
    const QSignalBlocker quiet(box);
    box.setText(poll);
  }
}

bool MainWindow::AircraftSoundChecked() const { return controls_.aircraftSoundItem->isChecked(); }
bool MainWindow::TrackingChecked() const { return controls_.trackingItem->isChecked(); }
void MainWindow::StopTrackingTimer() { controls_.trackTimer->stop(); }
bool MainWindow::WriteMcpOffsetsChecked() const { return controls_.writeMcpOffsetsItem->isChecked(); }

bool MainWindow::JoysticksChecked() const { return controls_.joysticksCheck->isChecked(); }
void MainWindow::UncheckJoysticks() { controls_.joysticksCheck->setChecked(false); }
std::int16_t MainWindow::StickCount() const { return boxNumber(controls_.stickCountBox); }
std::uint32_t MainWindow::PollingMs() const { return static_cast<std::uint32_t>(boxNumber(controls_.pollingBox)); }

void MainWindow::ShowDetectedStickCount(std::int16_t count) {
  const QSignalBlocker quiet(controls_.stickCountBox);
  controls_.stickCountBox->setText(QString::number(count));
  fillStickChooser(*controls_.stickChooser, count);
}

void MainWindow::EnableStickSetup(bool enabled) { controls_.stickSetupButton->setEnabled(enabled); }

}  // namespace veltrim::windows
