#include "app/Application.h"

#include <QApplication>
#include <QScreen>
#include <filesystem>
#include <stdexcept>

#include "app/OffsetsFile.h"
#include "app/SettingsFile.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "platform/FileChecks.h"
#include "simlink/protocol/IpcProtocol.h"
#include "sound/SoundSettingsFile.h"

namespace veltrim::app {
namespace {

constexpr std::uint32_t kReadyWaitMs = 500;

// Offsets of the simulator that the start-up reads or writes.
constexpr std::int32_t kOffsetStartupFlag = 0x033C;
constexpr std::int32_t kOffsetEngineCount = 0x0AEC;
constexpr std::int32_t kOffsetNotReady = 0x3364;
constexpr std::int16_t kDefaultFlapIncrement = 2047;

windows::MainWindow::ShownSettings shownOnWindow(const ProgramSettings& settings) {
  return {settings.Joysticks, settings.JoysticksOn, settings.Polling,         settings.SoundOn, settings.AutoTQ,
          settings.FSOnTop,   settings.FSMax,       settings.WriteMcpOffsets, settings.Tracking};
}

// What Exit saves: the window's controls and the sound device.
ProgramSettings savedFrom(const windows::MainWindow::ShownSettings& shown, std::int16_t soundDevice) {
  ProgramSettings settings;
  settings.Joysticks = shown.Joysticks;
  settings.JoysticksOn = shown.JoysticksOn;
  settings.Polling = shown.Polling;
  settings.SoundOn = shown.SoundOn;
  settings.IDSoundDevice = soundDevice;
  settings.AutoTQ = shown.AutoTQ;
  settings.FSOnTop = shown.FSOnTop;
  settings.FSMax = shown.FSMax;
  settings.WriteMcpOffsets = shown.WriteMcpOffsets;
  settings.Tracking = shown.Tracking;
  return settings;
}

}  // namespace

Application::Application(const platform::Platform& services, FatalEnd& fatal, const std::string& stateDumpPath)
    : fatal_(fatal),
      services_(services),
      window_({services_.shell, services_.messageBoxes}, logSwitch_, stateDumpPath),
      stickDialogs_(window_, {services_.messageBoxes, fatal.Handler()}),
      objects_(
          services_, window_,
          [this](const std::string& statusText) {
            fatal_.End({std::nullopt, statusText});
          },
          window_, logSwitch_, fatal.Handler()),
      joystickSwitch_(objects_.sticks, window_) {
  // The link's entry in the per-user atom table would outlive the process.
  fatal_.Attach(window_, [this] { objects_.link.CloseSimulator(); });
  ConnectWindow();
  objects_.sticks.SetDropListener([this] { stickDialogs_.DropAll(); });
  exitRequest_ = std::make_unique<ExitRequest>();
  QObject::connect(exitRequest_.get(), &ExitRequest::requested, &window_, [this] { OnExitRequest(); });
}

void Application::ConnectWindow() {
  using windows::MainWindow;
  QObject::connect(&window_, &MainWindow::exitPressed, [this] { cmdExit4_Click(); });
  QObject::connect(&window_, &MainWindow::joysticksSwitched, [this] { joystickSwitch_.chkStick_Click(); });
  QObject::connect(&window_, &MainWindow::stickSetupChosen, [this](int stickNumber) { OpenStickSetup(stickNumber); });
  QObject::connect(&window_, &MainWindow::tickTimerTicked,
                   [this] { objects_.sticks.tmrTicks_Timer(services_.clock.tickCount(), window_.PollingMs()); });
  QObject::connect(&window_, &MainWindow::trackingTimerTicked, [this] { objects_.tracking.tmrTrack_Timer(); });
}

// A stick that is not set up (its set-up stopped at an unreadable stick file)
// opens nothing.
void Application::OpenStickSetup(int stickNumber) {
  joystick::Stick* stick = objects_.sticks.StickForms(stickNumber);
  const joystick::AssignmentLists* lists = objects_.sticks.Lists();
  if (stick != nullptr && lists != nullptr) stickDialogs_.Open(*stick, objects_.sticks.CockpitFolder(), *lists);
}

// The orderly Exit, once the settings are loaded. Earlier (a box of the start-up
// runs events) or while a fatal failure is reported, Exit would save half-loaded
// settings over the file: the program ends at once instead, saving nothing.
void Application::OnExitRequest() {
  if (!settingsLoaded_ || fatal_.Ending()) fatal_.End({});
  window_.PressExit();
}

void Application::EndAfterFatalMessage(const platform::MessageBoxRequest& message) { fatal_.End({message, ""}); }

Application::~Application() { fatal_.Detach(); }

// ---- Start-up -------------------------------------------------------------

void Application::Form_Load() {
  window_.SetTabs();
  objects_.start.DecimalSeparator = platform::GetDecimalSeparator();
  Init();

  if (const QScreen* screen = QApplication::primaryScreen()) {
    window_.move(screen->availableGeometry().center() - window_.rect().center());
  }
  window_.show();
  window_.activateWindow();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  if (ended_) return;  // Exit came meanwhile

  window_.SetStatusText(1, "Init IPC");
  auto& link = objects_.link;
  if (!link.ConnectSimulator()) {
    window_.PressExit();
    return;
  }
  window_.SetCaption(std::string(VELTRIM_PRODUCT_NAME " ") + std::to_string(VELTRIM_VERSION_MAJOR) + "." +
                     std::to_string(VELTRIM_VERSION_MINOR) + " " + link.FSVersion() + ", UIPC: " + link.IPCVersion() +
                     " ");
  window_.SetStatusText(1, "Start ");
  StartSimulatorLink();
  QApplication::restoreOverrideCursor();
  if (ended_) return;  // Exit from inside the wait for the simulator

  objects_.sticks.PollTickCount = 0;
  window_.StartTickTimer();  // measures the poll period
}

void Application::StartSimulatorLink() {
  auto& aircraft = objects_.aircraft;
  aircraft.EngineRecords = {};
  aircraft.NavRecords = {};

  window_.SetChkStickValue(objects_.start.JoysticksOnSetting != 0);
  objects_.autopilotWriter.StartFresh(window_.WriteMcpOffsetsChecked());

  aircraft.ModernSimVersion = state::kModernSimVersion;
  auto& link = objects_.link;
  link.Offset_APHeading(simlink::kDefaultAPHeadingOffset);
  link.Factor_APHeading(simlink::kDefaultAPHeadingFactor);
  try {
    const OffsetsFileValues offsets =
        ReadOffsetsFile(base::ProgramFolder() + "/" + kOffsetsFileName, objects_.start.DecimalSeparator);
    ApplyOffsetsToLink(offsets, link);
    ApplyOffsetsToAutopilot(offsets, objects_.autopilotWriter);
  } catch (const OffsetsFileError& error) {
    EndAfterFatalMessage({error.what(), "Initialization error", platform::MessageIcon::Critical});
  }

  // The link is open and nothing is queued, so the byte always queues; a failed
  // exchange ends the program inside the link.
  simlink::LeftToTheLink(link.WriteOffsetByte(kOffsetStartupFlag, 1, 1));
  link.ReadOffsetBytes(kOffsetEngineCount, 1);
  aircraft.EngineCount = link.SharedReadBuffer[1];

  auto& values = objects_.start;
  if (link.XPlane() == 1) {
    values.SimWindow = services_.ipc.findWindow(simlink::kXPlaneWindowClass);
    aircraft.SimVersion = KnownSimulatorNumber();
    window_.SetStatusText(2, "Waiting for X-Plane...");
    WaitForSimulatorReady();
    if (ended_) return;
    objects_.ReadSimulatorState(window_.AircraftSoundChecked());
    window_.SetStatusText(2, "FS Ready");
  } else {
    values.SimWindow = services_.ipc.findWindow(simlink::kFlightSimulatorWindowClass);
    aircraft.SimVersion = KnownSimulatorNumber();
    if (aircraft.SimVersion < 3) {
      window_.SetStatusText(2, "Waiting for Sim");
      objects_.ReadSimulatorState(window_.AircraftSoundChecked());  // at once: no ready wait
    } else {
      window_.SetStatusText(2, "Waiting for Flight Simulator...");
      WaitForSimulatorReady();
      if (ended_) return;
      objects_.ReadSimulatorState(window_.AircraftSoundChecked());
      window_.SetStatusText(2, "FS Ready");
    }
    link.ReadOffsetBytes(state::kFlapIncrementOffset, 2);
    const auto flaps = static_cast<std::int16_t>(link.SharedReadBuffer[2] * 256 + link.SharedReadBuffer[1]);
    aircraft.FlapIncrement = flaps == 0 ? kDefaultFlapIncrement : flaps;
  }

  window_.StartTrackingTimer();  // whatever the tracking check: each tick looks at it
  values.EnginePan = state::EnginePanFor(aircraft.EngineCount);
  base::WriteLog("ready start");
}

// The simulator number of the link, when it is one the program knows: any other
// (a newer simulator, a broken module) would pick the wrong offsets and waits, so
// it stops the start.
std::int16_t Application::KnownSimulatorNumber() {
  const auto& link = objects_.link;
  const std::int32_t number = link.FSUIPC_FS_Version;
  if (number < 0 || number >= static_cast<std::int32_t>(link.SimNames.size())) {
    EndAfterFatalMessage({link.ModuleName() + " reports the simulator number " + std::to_string(number) +
                              ", which " VELTRIM_PRODUCT_NAME " does not know",
                          "Initialization error", platform::MessageIcon::Critical});
  }
  return static_cast<std::int16_t>(number);
}

// Looks every 500 ms whether the simulator still reports "not ready"; window
// events run between looks, so Exit works from inside the wait (and ends it).
void Application::WaitForSimulatorReady() {
  auto& link = objects_.link;
  for (;;) {
    services_.clock.sleepMs(kReadyWaitMs);
    link.ReadOffsetBytes(kOffsetNotReady, 1);
    const std::uint8_t notReady = link.SharedReadBuffer[1];
    QCoreApplication::processEvents();
    if (notReady == 0 || ended_) return;
  }
}

// ---- Shutdown -------------------------------------------------------------

void Application::cmdExit4_Click() {
  if (ended_) return;
  SaveCFG();
  objects_.Release();
  window_.SetStatusText(1, "Veltrim close");
  window_.Unload();
  base::WriteLog("Quit");
  // No further event runs: the event loop returns, and so does a start-up still
  // waiting for the simulator; the owner's teardown lets go of the rest.
  ended_ = true;
  QCoreApplication::exit(0);
}

// ---- Settings -------------------------------------------------------------

void Application::Init() {
  try {
    auto& values = objects_.start;
    values.SoundParamIndex = 1;
    values.StartSoundParams = {};
    values.CockpitName = "Default";
    values.CockpitFolder = base::ProgramFolder() + "/Cockpits/" + values.CockpitName + "/";
    const ProgramSettings settings = ReadSettingsFile(SettingsFilePath(), objects_.start.DecimalSeparator);
    values.JoysticksOnSetting = settings.JoysticksOn;
    values.SoundDeviceId = settings.IDSoundDevice;
    window_.ShowSettings(shownOnWindow(settings));
    window_.SetTrackingPageAddress(settings.TrackingPage);
    objects_.tracking.SetServer(settings.TrackingServer);
    ChooseCockpitFolder();
    platform::RequireFile(values.CockpitFolder + "sound.cfg", fatal_.Handler());
    sound::ReadSoundSettings(values.CockpitFolder + "sound.cfg", window_.AircraftSoundChecked(), values);
  } catch (const std::exception&) {
    EndAfterFatalMessage({"Initialization error", "", platform::MessageIcon::Critical});
  }
  settingsLoaded_ = true;
}

// "Default", or else the first real entry of the "Cockpits" folder in the order
// the folder lists them.
void Application::ChooseCockpitFolder() {
  namespace fs = std::filesystem;
  auto& values = objects_.start;
  const fs::path cockpits = fs::path(base::ProgramFolder()) / "Cockpits";
  if (!fs::exists(cockpits / values.CockpitName)) {
    const fs::directory_iterator first(cockpits);  // throws when the folder is missing
    if (first == fs::directory_iterator()) throw std::runtime_error("no cockpit in " + cockpits.string());
    values.CockpitName = first->path().filename().string();
  }
  values.CockpitFolder = (cockpits / values.CockpitName).string() + "/";
}

void Application::SaveCFG() {
  window_.SetStatusText(1, "Save configuration");
  WriteSettingsFile(SettingsFilePath(), savedFrom(window_.CurrentSettings(), objects_.start.SoundDeviceId),
                    objects_.start.DecimalSeparator);
}

}  // namespace veltrim::app
