/*
 * Builds and runs the program's fixed-size main window: the constructor lays out the logo, logging
 * switch, Exit button, joystick frame, menus and status bar, and Form_Load then installs the
 * window as the status sink, reads Veltrim.ini and the cockpit's sound.cfg through Init, connects
 * to the simulator, applies the offsets file and waits until the simulator reports ready. Settings
 * live partly in the menu check marks and text boxes and partly in Startup() and
 * state::Aircraft(). The Exit button, the File menu's Exit, the window's close box and ExitRequest
 * all go through cmdExit4_Click, which saves the settings, releases the link and writers and ends
 * the program.
 */
#include "frame/frmMainClient.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "frame/CommonHelpers.h"
#include "frame/ExitRequest.h"
#include "frame/Log.h"
#include "frame/Logo.h"
#include "frame/NumericRules.h"
#include "frame/OffsetsFile.h"
#include "frame/ProgramFolder.h"
#include "frame/SelectComboIndex.h"
#include "frame/StartValues.h"
#include "frame/StateDump.h"
#include "frame/clsIniRw.h"
#include "frame/frmInfo.h"
#include "platform/Services.h"
#include "simlink/clsAutoP.h"
#include "simlink/clsEng.h"
#include "simlink/clsFSUIPC.h"
#include "simlink/clsFsOpt.h"
#include "simlink/clsRadio.h"
#include "simlink/clsSrv.h"
#include "sound/clsSound.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"

namespace veltrim::frame {
namespace {

// Layout sizes are given in twips and divided by 15 to get pixels.
constexpr int kTwipsPerPixel = 15;
// 5310 by 4215 twips give a client area of 354 by 281 pixels; any remainder of the division is
// dropped.
constexpr int kClientWidthTwips = 5310;
constexpr int kClientHeightTwips = 4215;
constexpr int kTickIntervalMs = 400;
constexpr int kTrackIntervalMs = 5000;
constexpr int kMaxSticks = 8;
constexpr std::uint32_t kReadyWaitMs = 500;

// The main window while it exists, for the live settings other parts read.
frmMainClient* liveForm = nullptr;

// Offsets of the simulator that the start-up reads or writes.
constexpr std::int32_t kOffsetStartupFlag = 0x033C;
constexpr std::int32_t kOffsetEngineCount = 0x0AEC;
constexpr std::int32_t kOffsetNotReady = 0x3364;
// Two bytes, low byte first, read only when the simulator isn't X-Plane.
constexpr std::int32_t kOffsetFlapIncrement = 0x3BFA;
// Put on the link before the offsets file is read, so the file's APHeading values override them.
constexpr std::int32_t kDefaultAPHeadingOffset = 0x07CC;
constexpr float kDefaultAPHeadingFactor = 182.0444f;
// Taken when the simulator gives a flap increment of 0.
constexpr std::int16_t kDefaultFlapIncrement = 2047;

// The text boxes take whole numbers only: no decimal point, no sign.
constexpr std::int16_t kNoDecimals = 1;
constexpr std::int16_t kNoNegative = 0;

constexpr int twips(int value) { return value / kTwipsPerPixel; }

std::string settingsFile() { return ProgramFolder() + "/Veltrim.ini"; }

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The text a number box ends with: the filter applied until it changes nothing,
// as each change of the box runs its change handling again.
std::string filteredWholeNumber(std::string text) {
  // Ends after at most two rounds: the filter returns the text unchanged, empty text, or "0" for
  // empty text, and "0" passes unchanged. Example "12a" gives "", then "0", then "0" again.
  for (;;) {
    std::string filtered = FilterNumericText(text, kNoDecimals, kNoNegative);
    if (filtered == text) return text;
    text = std::move(filtered);
  }
}

// Whether a text of digits stands for a number above limit, however many digits
// it has.
bool exceeds(const std::string& digits, std::int32_t limit) {
  // Compared as text, so a digit string of any length is handled without converting it to a
  // number.
  const auto firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return false;
  const std::string value = digits.substr(firstNonZero);
  const std::string largest = std::to_string(limit);
  // Longer means larger once leading zeros are gone; equal lengths compare digit by digit: "0009"
  // against 8 compares "9" with "8" and is true.
  return value.size() > largest.size() || (value.size() == largest.size() && value > largest);
}

// A stick count is a whole number from 1 to 8; anything else ends as 1, or as 8
// when it is larger.
std::string stickCountText(const std::string& text) {
  const std::string digits = filteredWholeNumber(text);
  // An all-zero text such as "0" or "000" becomes "1".
  if (digits.find_first_not_of('0') == std::string::npos) return "1";
  // Leading zeros stay: "05" is returned as "05", while "12" becomes "8".
  return exceeds(digits, kMaxSticks) ? std::to_string(kMaxSticks) : digits;
}

// A polling time is an unsigned whole number; above 32767 it could not be saved
// and read back at the next start (the settings file holds it as a 16-bit
// number), so it stops there.
std::string pollingTimeText(const std::string& text) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int16_t>::max();
  const std::string digits = filteredWholeNumber(text);
  // Example "40000" becomes "32767"; "00040000" too, since leading zeros don't count.
  return exceeds(digits, kLargest) ? std::to_string(kLargest) : digits;
}

// The ordinary colours, held against the black of the window: every role is set,
// so none is taken over from the window.
QPalette ordinaryColours() {
  QPalette colours = QApplication::palette();
  // A full resolve mask marks every colour role as set, so the widget takes none of them, the
  // black Window colour included, from its parent.
  colours.setResolveMask(~QPalette::ResolveMask{0});
  return colours;
}

void fillStickChooser(QComboBox& chooser, int count) {
  chooser.clear();
  // Rows are "1" to min(count, 8); a count of 0 or less adds none.
  for (int i = 1; i <= std::min(count, kMaxSticks); ++i) chooser.addItem(QString::number(i));
  // Selecting the first row of an empty chooser fails the settings load.
  if (chooser.count() == 0) num::raise(num::ErrorCode::InvalidProcedureCall);
  // Selects the first row with signals blocked, so no change handler of the chooser runs.
  SelectComboIndex(chooser, 0);
}

// The fields of the sound settings file: commas and line breaks separate them alike.
std::vector<std::string> soundFields(const std::string& path) {
  // Opened in binary mode, so a CR before each LF stays in the line and is stripped by hand.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::string> fields;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines of blanks and tabs only add no fields.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, ',')) fields.push_back(field);
    // getline gives no empty last field after a trailing comma, so one is added: "1,2," yields
    // "1", "2" and "".
    if (line.back() == ',') fields.emplace_back();
  }
  return fields;
}

// A number of the sound settings file, written with ".".
double soundNumber(const std::vector<std::string>& fields, std::size_t fieldNumber) {
  // fieldNumber counts from 1; asking for field 13 of a 12-field file throws, which Init reports
  // as an initialization error.
  if (fieldNumber > fields.size()) throw std::runtime_error("sound settings: too few fields");
  // Always parsed with "." as separator, whatever the regional settings say.
  return num::parseNumber(fields[fieldNumber - 1], ".");
}

}  // namespace

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Emitted after the label's own release handling, for a release of any mouse button.
  emit clicked();
}

// With CustomizeWindowHint only the listed decorations appear: title bar, system menu and close
// button, no minimize or maximize buttons.
frmMainClient::frmMainClient()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmMainClient"));
  // Controls come first: BuildMenus installs its event filter on txtSticks, txtPoll and cboStick,
  // which must already exist.
  BuildControls();
  BuildMenus();
  exitRequest_ = std::make_unique<ExitRequest>();
  // A request from ExitRequest clicks the Exit button, so it runs the same shutdown as the user's
  // Exit.
  connect(exitRequest_.get(), &ExitRequest::requested, cmdExit4, &QPushButton::click);
  liveForm = this;
}

frmMainClient::~frmMainClient() {
  // Only cleared when this window is still the one registered, so a later window isn't unhooked.
  if (liveForm == this) liveForm = nullptr;
  // Restores the window-less sink, so status text after the window is gone no longer reaches its
  // deleted panels.
  if (&statusSink() == this) setStatusSink(nullptr);
}

void frmMainClient::BuildControls() {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // Without autofill the black Window colour wouldn't be painted behind the child widgets.
  setAutoFillBackground(true);

  auto* client = new QWidget(this);
  setCentralWidget(client);

  Label22 = new QLabel(QStringLiteral("Flight Tracking Disabled"), client);
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPointSizeF(9.75);
  verdana.setBold(true);
  Label22->setFont(verdana);
  QPalette red = Label22->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label22->setPalette(red);

  chkLog = new QCheckBox(QStringLiteral("Enable Logging"), client);
  chkLog->setToolTip(QStringLiteral("Local sticks on"));
  QPalette highlightText = chkLog->palette();
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  highlightText.setColor(QPalette::WindowText, highlight);
  highlightText.setColor(QPalette::ButtonText, highlight);
  chkLog->setPalette(highlightText);
  // toggled fires also when the check mark changes from code, not only on a click.
  connect(chkLog, &QCheckBox::toggled, this, [this] { chkLog_Click(); });

  Image1 = new ClickablePicture(client);
  Image1->setPixmap(VeltrimLogo(64));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("Follow your flight live on the tracking page: ") + QString::fromLatin1(kTrackingPageAddress));
  connect(Image1, &ClickablePicture::clicked, this, [this] { Image1_Click(); });

  cmdExit4 = new QPushButton(QStringLiteral("Exit"), client);
  cmdExit4->setToolTip(QStringLiteral("Exit program"));
  connect(cmdExit4, &QPushButton::clicked, this, [this] { cmdExit4_Click(); });

  // The joystick frame keeps the ordinary dialog colours on the black window.
  Frame2 = new QGroupBox(client);
  Frame2->setPalette(ordinaryColours());
  Frame2->setAutoFillBackground(true);
  chkStick = new QCheckBox(QStringLiteral("Enable joysticks "), Frame2);
  chkStick->setToolTip(QStringLiteral("Local sticks on"));
  txtSticks = new QLineEdit(QStringLiteral("1"), Frame2);
  txtSticks->setToolTip(QStringLiteral("How many to use"));
  txtPoll = new QLineEdit(QStringLiteral("0"), Frame2);
  txtPoll->setToolTip(QStringLiteral("Get stick data interval"));
  cboStick = new QComboBox(Frame2);
  // Editable, so the chooser has a line edit of its own, which BuildMenus also filters.
  cboStick->setEditable(true);
  cboStick->setToolTip(QStringLiteral("Which one to set"));
  cmdStick = new QPushButton(QStringLiteral("Stick setup..."), Frame2);
  cmdStick->setToolTip(QStringLiteral("Assign FS functions to axes, buttons"));
  cmdStick->setEnabled(false);
  // textChanged fires on setText too, so ReadSettings filling the boxes runs these handlers when
  // the text changes.
  connect(txtSticks, &QLineEdit::textChanged, this, [this] { txtSticks_Change(); });
  connect(txtPoll, &QLineEdit::textChanged, this, [this] { txtPoll_Change(); });

  // Both timers are only created and timed here; tmrTicks starts at the end of Form_Load and
  // tmrTrack at the end of StartSimulatorLink.
  tmrTicks = new QTimer(Frame2);
  tmrTicks->setInterval(kTickIntervalMs);
  tmrTrack = new QTimer(this);
  tmrTrack->setInterval(kTrackIntervalMs);

  auto* stickGrid = new QGridLayout(Frame2);
  stickGrid->addWidget(chkStick, 0, 0, 1, 2);
  stickGrid->addWidget(new QLabel(QStringLiteral("How many sticks"), Frame2), 1, 0);
  stickGrid->addWidget(txtSticks, 1, 1);
  stickGrid->addWidget(new QLabel(QStringLiteral("Polling time (ms)"), Frame2), 2, 0);
  stickGrid->addWidget(txtPoll, 2, 1);
  stickGrid->addWidget(cboStick, 3, 0);
  stickGrid->addWidget(cmdStick, 3, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(Label22);
  side->addWidget(chkLog);
  side->addStretch();
  side->addWidget(cmdExit4, 0, Qt::AlignRight);
  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addLayout(side);
  auto* whole = new QVBoxLayout(client);
  whole->addLayout(top);
  whole->addWidget(Frame2);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  bar->setPalette(ordinaryColours());
  bar->setAutoFillBackground(true);
  bar->setSizeGripEnabled(false);
  for (auto& panel : panels_) {
    panel = new QLabel(bar);
    // Each panel gets stretch 1, so the panels share the bar's width equally.
    bar->addWidget(panel, 1);
  }
  setStatusBar(bar);
}

void frmMainClient::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setPalette(ordinaryColours());
  bar->setAutoFillBackground(true);

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  File[1] = file->addAction(QStringLiteral("&Save as Template"));
  File[1]->setEnabled(false);
  File[2] = file->addAction(QStringLiteral("&Exit"));
  // Ctrl+C is Exit's shortcut; the event filter installed next keeps the text boxes from taking it
  // as copy.
  File[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(File[2], &QAction::triggered, this, [this] { File_Click(2); });
  // cboStick->lineEdit() exists only because the chooser was made editable in BuildControls.
  for (QObject* box : {static_cast<QObject*>(txtSticks), static_cast<QObject*>(txtPoll),
                       static_cast<QObject*>(cboStick), static_cast<QObject*>(cboStick->lineEdit())}) {
    box->installEventFilter(this);
  }

  mnuNetwork = bar->addMenu(QStringLiteral("&Network"));
  mnuNetwork->addAction(QStringLiteral("&Rescan"));
  mnuNetwork->addAction(QStringLiteral("&Find FSUIPC"));
  mnuNetwork->setEnabled(false);
  mnuAirac = bar->addMenu(QStringLiteral("&AIRAC"));
  mnuAirac->addAction(QStringLiteral("&Status"));
  mnuAirac->setEnabled(false);

  QMenu* settings = bar->addMenu(QStringLiteral("Se&ttings"));
  const std::array<const char*, 6> settingNames = {"&Automatic TQ",    "&Enable acft sound", "FS on &top",
                                                   "FS &maximized",    "&Write MCP offsets", "Flight Tracking Enabled"};
  // settingNames and Settings share indices: 0 AutoTQ, 1 sound, 2 FS on top, 3 FS maximized, 4
  // write MCP offsets, 5 flight tracking; ReadSettings and SaveCFG use the same numbers.
  for (int i = 0; i < static_cast<int>(Settings.size()); ++i) {
    Settings[i] = settings->addAction(QString::fromLatin1(settingNames[i]));
    Settings[i]->setCheckable(true);
    connect(Settings[i], &QAction::triggered, this, [this, i] { Settings_Click(i); });
  }
  // These three still show the check mark read from Veltrim.ini but can't be changed by the user.
  for (int mirrorOnly : {0, 1, 4}) Settings[mirrorOnly]->setEnabled(false);

  mnuVersion = bar->addMenu(QStringLiteral("&Version"));
  mnuVersion->addAction(QStringLiteral("&Ver&sion info"));
  mnuVersion->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  const std::array<const char*, 3> helpNames = {"&Manual", "&About", "&Show checklist"};
  for (int i = 0; i < static_cast<int>(Help.size()); ++i) {
    Help[i] = help->addAction(QString::fromLatin1(helpNames[i]));
    connect(Help[i], &QAction::triggered, this, [this, i] { Help_Click(i); });
  }
  Help[2]->setEnabled(false);

  // The client area is the designed size; the menu bar comes on top of it.
  setFixedSize(twips(kClientWidthTwips), twips(kClientHeightTwips) + bar->sizeHint().height());
}

// ---- Start-up -------------------------------------------------------------

void frmMainClient::Form_Load() {
  // Installed first, so every status text from here on reaches the panels and the log.
  setStatusSink(this);
  SetTabs();
  // Stored before the offsets file is read in StartSimulatorLink, which parses its Factor with
  // this separator.
  Startup().DecimalSeparator = GetDecimalSeparator();
  // Init either succeeds or shows a message and ends the program.
  Init();

  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  activateWindow();
  // processEvents lets the window paint before the connect and the ready wait, which can take a
  // while.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();

  SetStatusText(1, "Init IPC");
  auto& link = simlink::SimLink();
  // No connection: the program goes the normal Exit way, saving the settings included.
  if (!link.ConnectSimulator()) {
    cmdExit4->click();
    return;
  }
  // The title reads product name, major.minor, the simulator version and ", UIPC: " with the IPC
  // version, ending in a blank.
  setWindowTitle(QStringLiteral(VELTRIM_PRODUCT_NAME " %1.%2 ").arg(VELTRIM_VERSION_MAJOR).arg(VELTRIM_VERSION_MINOR) +
                 qt(link.FSVersion()) + QStringLiteral(", UIPC: ") + qt(link.IPCVersion()) + QStringLiteral(" "));
  PublishState();
  SetStatusText(1, "Start ");
  StartSimulatorLink();
  QApplication::restoreOverrideCursor();

  Startup().PollTickCount = 0;
  tmrTicks->start();  // the poll-period measurement connects to it with the joystick input
}

void frmMainClient::StartSimulatorLink() {
  auto& aircraft = state::Aircraft();
  aircraft.EngineRecords = {};
  aircraft.NavRecords = {};

  // Only the check mark is set here, with its signals blocked.
  SetChkStickValue();
  // The autopilot writer must exist before ApplyOffsetsToAutopilot below reaches it through
  // AutopilotWriter().
  simlink::CreateAutopilotWriter(Settings[4]->isChecked());

  aircraft.ModernSimVersion = state::kModernSimVersion;
  auto& link = simlink::SimLink();
  link.Offset_APHeading(kDefaultAPHeadingOffset);
  link.Factor_APHeading(kDefaultAPHeadingFactor);
  try {
    const OffsetsFileValues offsets =
        ReadOffsetsFile(ProgramFolder() + "/" + kOffsetsFileName, Startup().DecimalSeparator);
    ApplyOffsetsToLink(offsets, link);
    ApplyOffsetsToAutopilot(offsets, simlink::AutopilotWriter());
  } catch (const OffsetsFileError& error) {
    // The message carries the OffsetsFileError text, naming file, section, key and value; then the
    // program ends with code 1.
    platform::showMessage({error.what(), "Initialization error", platform::MessageIcon::Critical});
    platform::endProgram(1);
  }

  std::int32_t result = 0;
  link.WriteOffsetByte(kOffsetStartupFlag, 1, 1, result);
  link.ReadOffsetBytes(kOffsetEngineCount, 1);
  // SharedReadBuffer holds the first byte read at index 1.
  aircraft.EngineCount = simlink::SharedReadBuffer[1];

  auto& values = Startup();
  // X-Plane is always waited for; other simulators only from version 3 on.
  if (link.XPlane() == 1) {
    values.SimWindow = platform::ipcSystem().findWindow("X-System");
    aircraft.SimVersion = static_cast<std::int16_t>(link.FSUIPC_FS_Version);
    SetStatusText(2, "Waiting for X-Plane...");
    WaitForSimulatorReady();
    state::ReadSimulatorState();
    SetStatusText(2, "FS Ready");
  } else {
    values.SimWindow = platform::ipcSystem().findWindow("FS98MAIN");
    aircraft.SimVersion = static_cast<std::int16_t>(link.FSUIPC_FS_Version);
    if (aircraft.SimVersion < 3) {
      SetStatusText(2, "Waiting for Sim");
      state::ReadSimulatorState();  // at once: no ready wait
    } else {
      SetStatusText(2, "Waiting for Flight Simulator...");
      WaitForSimulatorReady();
      state::ReadSimulatorState();
      SetStatusText(2, "FS Ready");
    }
    link.ReadOffsetBytes(kOffsetFlapIncrement, 2);
    // The two bytes form a little-endian number: bytes 0x00 and 0x04 give 0x0400, which is 1024.
    const auto flaps = static_cast<std::int16_t>(simlink::SharedReadBuffer[2] * 256 + simlink::SharedReadBuffer[1]);
    aircraft.FlapIncrement = flaps == 0 ? kDefaultFlapIncrement : flaps;
  }

  tmrTrack->start();  // the tracking cycle connects to it with the tracking
  // The engine pan is chosen from the engine count read above.
  values.EnginePan = EnginePanFor(aircraft.EngineCount);
  WriteLog("ready start");
}

// Looks every 500 ms whether the simulator still reports "not ready"; window
// events run between looks, so Exit works from inside the wait.
void frmMainClient::WaitForSimulatorReady() {
  auto& link = simlink::SimLink();
  for (;;) {
    platform::clock().sleepMs(kReadyWaitMs);
    // Each look reads a fresh byte, so the test sees the simulator's current state.
    link.ReadOffsetBytes(kOffsetNotReady, 1);
    const std::uint8_t notReady = simlink::SharedReadBuffer[1];
    QCoreApplication::processEvents();
    if (notReady == 0) return;
  }
}

// ---- Shutdown -------------------------------------------------------------

void frmMainClient::cmdExit4_Click() {
  // Saved first, while the boxes and check marks still hold the user's values.
  SaveCFG();
  simlink::SimLink().CloseSimulator();
  simlink::ReleaseSimLink();
  simlink::ReleaseRadioWriter();
  simlink::ReleaseAutopilotWriter();
  sound::ReleaseSoundPlayer();
  simlink::ReleaseEngineWriter();
  simlink::ReleaseOptionsWriter();
  simlink::ReleaseControlsWriter();
  SetStatusText(1, "Veltrim close");
  // Tells closeEvent to accept this close instead of sending it back to Exit.
  unloadingByProgram_ = true;
  close();
  WriteLog("Quit");
  platform::endProgram(0);
}

void frmMainClient::closeEvent(QCloseEvent* event) {
  if (unloadingByProgram_) {
    event->accept();
    return;
  }
  // Any close not started by cmdExit4_Click is refused and turned into an Exit click, so settings
  // are saved the same way.
  event->ignore();
  cmdExit4->click();
}

bool frmMainClient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) == File[2]->shortcut()) {
      event->ignore();  // not taken by the box: the shortcut goes to the menu entry
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Settings -------------------------------------------------------------

void frmMainClient::Init() {
  try {
    auto& values = Startup();
    // Defaults set before reading, with the "Default" cockpit as the first choice.
    values.FieldSeparator = " ";
    values.SoundParamIndex = 1;
    values.StartSoundParams = {};
    values.CockpitName = "Default";
    values.CockpitFolder = ProgramFolder() + "/Cockpits/" + values.CockpitName + "/";
    // Order matters: ReadSettings sets the sound check mark that ReadSoundSettings tests,
    // ChooseCockpitFolder fixes CockpitFolder, and sound.cfg must exist there before it is parsed.
    ReadSettings();
    ChooseCockpitFolder();
    // A missing sound.cfg shows "not found" and ends the program before the parse.
    RequireFile(values.CockpitFolder + "sound.cfg");
    ReadSoundSettings();
  } catch (const std::exception&) {
    platform::showMessage({"Initialization error", "", platform::MessageIcon::Critical});
    platform::endProgram(1);
  }
}

void frmMainClient::ReadSettings() {
  const std::string file = settingsFile();
  const auto read = [&file](const char* section, const char* key) {
    IniValue value;
    IniAccess().ReadIniValue(section, key, file, value);
    return value;
  };
  auto& values = Startup();

  // A changed text runs txtSticks_Change, which clamps the count and unchecks chkStick.
  const std::int16_t sticks = IniToInteger(read("Veltrim", "Joysticks"));
  txtSticks->setText(QString::number(sticks));
  // Kept in Startup() until SetChkStickValue puts it on the check box during StartSimulatorLink.
  values.JoysticksOnSetting = IniToInteger(read("Veltrim", "JoysticksOn"));
  txtPoll->setText(QString::number(IniToInteger(read("Veltrim", "Polling"))));
  Settings[1]->setChecked(IniToBoolean(read("Veltrim", "SoundOn")));
  IniToInteger(read("Veltrim", "ShowTip"));  // must be readable, though nothing uses it
  const std::int16_t device = IniToInteger(read("Veltrim", "IDSoundDevice"));
  values.SoundDeviceId = device == 0 ? 1 : device;
  Settings[0]->setChecked(IniToBoolean(read("Veltrim", "AutoTQ")));
  Settings[2]->setChecked(IniToBoolean(read("Veltrim", "FSOnTop")));
  Settings[3]->setChecked(IniToBoolean(read("Veltrim", "FSMax")));
  Settings[4]->setChecked(IniToBoolean(read("Veltrim", "WriteMcpOffsets")));
  const bool tracking = IniToBoolean(read("Server", "Tracking"));
  Settings[5]->setChecked(tracking);
  ShowTrackingState(tracking);

  // The chooser offers the file's count (at most 8); a count below 1 leaves it
  // empty, and an empty chooser is a settings error.
  fillStickChooser(*cboStick, sticks);
}

// "Default", or else the first real entry of the "Cockpits" folder in the order
// the folder lists them.
void frmMainClient::ChooseCockpitFolder() {
  namespace fs = std::filesystem;
  auto& values = Startup();
  const fs::path cockpits = fs::path(ProgramFolder()) / "Cockpits";
  // An existing "Default" cockpit is kept; otherwise the first entry of the folder is taken.
  if (!fs::exists(cockpits / values.CockpitName)) {
    const fs::directory_iterator first(cockpits);  // throws when the folder is missing
    if (first == fs::directory_iterator()) throw std::runtime_error("no cockpit in " + cockpits.string());
    values.CockpitName = first->path().filename().string();
  }
  // Ends in "/", so file names like sound.cfg are appended directly.
  values.CockpitFolder = (cockpits / values.CockpitName).string() + "/";
}

void frmMainClient::ReadSoundSettings() {
  const std::vector<std::string> fields = soundFields(Startup().CockpitFolder + "sound.cfg");
  // Fields 2 and 5 are checked as single-precision numbers, the others as integers; only the
  // integer of field 8 is kept.
  constexpr std::array<bool, 8> firstLineIsSingle = {false, true, false, false, true, false, false, false};
  std::int16_t volume = 0;
  // Every one of the first eight fields must be present and parse, or the exception reaches Init.
  for (std::size_t field = 1; field <= firstLineIsSingle.size(); ++field) {
    const double number = soundNumber(fields, field);
    if (firstLineIsSingle[field - 1]) {
      num::toSingle(number);
    } else {
      volume = num::toInteger(number);  // field 8, the start volume, is the last one kept
    }
  }
  std::int16_t enabled = 0;
  // Fields 9 to 13 are read only with aircraft sound on and more than eight fields; otherwise
  // Enabled stays 0.
  if (Settings[1]->isChecked() && fields.size() > firstLineIsSingle.size()) {
    num::toInteger(soundNumber(fields, 9));
    for (std::size_t flag = 10; flag <= 12; ++flag) soundNumber(fields, flag);
    // Field 13 becomes the start sound's Enabled value; fields 9 to 12 only have to parse.
    enabled = num::toInteger(soundNumber(fields, 13));
  }
  auto& sound = Startup().StartSoundParams[Startup().SoundParamIndex];
  sound.FileName = "start.wav";
  sound.Volume = volume;
  sound.Enabled = enabled;
}

void frmMainClient::SaveCFG() {
  SetStatusText(1, "Save configuration");
  const std::string file = settingsFile();
  // The saved number is num::leadingNumber of the box text.
  const auto boxNumber = [](const QLineEdit* box) { return num::leadingNumber(box->text().toStdString()); };
  const auto& ini = IniAccess();
  // Eight keys are written; AutoTQ, ShowTip and WriteMcpOffsets are read at start but not written
  // here.
  ini.WriteIniValue("Veltrim", "Joysticks", boxNumber(txtSticks), file);
  ini.WriteIniValue("Veltrim", "JoysticksOn", chkStick->isChecked() ? 1 : 0, file);
  ini.WriteIniValue("Veltrim", "Polling", boxNumber(txtPoll), file);
  ini.WriteIniValue("Veltrim", "SoundOn", Settings[1]->isChecked(), file);
  ini.WriteIniValue("Veltrim", "IDSoundDevice", Startup().SoundDeviceId, file);
  ini.WriteIniValue("Veltrim", "FSOnTop", Settings[2]->isChecked(), file);
  ini.WriteIniValue("Veltrim", "FSMax", Settings[3]->isChecked(), file);
  ini.WriteIniValue("Server", "Tracking", Settings[5]->isChecked(), file);
}

// ---- Status bar and small services ------------------------------------------

void frmMainClient::SetStatusText(int id, const std::string& text) {
  // Blank text leaves the panels, the log and the published state as they are.
  if (IsBlankStatusText(text)) return;
  // Ids other than 1 and 2 change no panel but are still logged and published.
  if (id == 1 || id == 2) panels_[static_cast<std::size_t>(id - 1)]->setText(qt(text));
  WriteLogIfEnabled(text);
  // Every shown status text is also written out with the title through PublishState.
  PublishState();
}

std::string frmMainClient::Caption() const { return windowTitle().toStdString(); }

std::string frmMainClient::PanelText(int id) const {
  if (id != 1 && id != 2) return {};
  return panels_[static_cast<std::size_t>(id - 1)]->text().toStdString();
}

void frmMainClient::PublishState() const { DumpWindowState({Caption(), PanelText(1), PanelText(2)}); }

void frmMainClient::SetTabs() {
  setTabOrder(chkStick, txtSticks);
  setTabOrder(txtSticks, txtPoll);
  setTabOrder(txtPoll, cmdStick);
  setTabOrder(cmdStick, cboStick);
}

std::string frmMainClient::GetNext(std::string& cfgline, const std::string& sep) {
  // Forwards to the shared helper: with no separator the whole line comes back.
  return veltrim::frame::GetNext(cfgline, sep);
}

std::string frmMainClient::GetNextOrEmpty(std::string& cfgline, const std::string& sep) {
  // Forwards to the shared helper: with no separator empty text comes back.
  return veltrim::frame::GetNextOrEmpty(cfgline, sep);
}

// ---- Event handlers -------------------------------------------------------

void frmMainClient::chkLog_Click() { LoggingEnabled = chkLog->isChecked() ? 1 : 0; }

void frmMainClient::File_Click(int index) {
  // Only the Exit entry has a handler; it clicks the Exit button so the same shutdown runs.
  if (index == 2) cmdExit4->click();
}

void frmMainClient::Settings_Click(int index) {
  if (index != 5) return;  // the others only carry their check mark
  const bool tracking = Settings[5]->isChecked();
  ShowTrackingState(tracking);
  if (!tracking) {
    // Turning tracking off writes "0" into both panels, which also logs it.
    SetStatusText(1, "0");
    SetStatusText(2, "0");
  }
}

void frmMainClient::ShowTrackingState(bool tracking) {
  Label22->setText(tracking ? QStringLiteral("Flight Tracking Enabled") : QStringLiteral("Flight Tracking Disabled"));
}

void frmMainClient::Help_Click(int index) {
  if (index == 0) OpenWithShell(ProgramFolder() + "/Docs/manual.htm");
  if (index == 1) {
    // The About window is made once, owned by the main window, and shown and raised again on later
    // clicks.
    if (about_ == nullptr) about_ = new frmInfo(this);
    about_->show();
    about_->raise();
  }
}

void frmMainClient::Image1_Click() { OpenWithShell(kTrackingPageAddress); }

// Puts the saved joystick switch on its check box, so that Exit saves what the
// settings file said. The switch's handler (setting up the sticks) comes with
// joystick input; until then nothing else happens.
void frmMainClient::SetChkStickValue() {
  const QSignalBlocker quiet(chkStick);
  chkStick->setChecked(Startup().JoysticksOnSetting != 0);
}

void frmMainClient::txtSticks_Change() {
  // Any edit of the count turns the joystick switch off.
  chkStick->setChecked(false);
  const QString count = QString::fromStdString(stickCountText(txtSticks->text().toStdString()));
  if (count != txtSticks->text()) {
    // Blocked so writing the corrected text doesn't run this handler again.
    const QSignalBlocker quiet(txtSticks);
    txtSticks->setText(count);
  }
  // The chooser is refilled to the new count; "05" gives five rows.
  fillStickChooser(*cboStick, count.toInt());
}

void frmMainClient::txtPoll_Change() {
  const QString poll = QString::fromStdString(pollingTimeText(txtPoll->text().toStdString()));
  if (poll != txtPoll->text()) {
    // Blocked so writing the corrected text doesn't run this handler again.
    const QSignalBlocker quiet(txtPoll);
    txtPoll->setText(poll);
  }
}

// False before the main window exists and after it is destroyed.
bool AircraftSoundChecked() { return liveForm != nullptr && liveForm->Settings[1]->isChecked(); }

frmMainClient& MainForm() {
  // Created on the first call and kept through the static pointer; later calls return the same
  // window.
  static auto* form = new frmMainClient();
  return *form;
}

}  // namespace veltrim::frame
