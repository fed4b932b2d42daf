#include "app/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/OffsetsFile.h"
#include "app/SettingsFile.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "platform/FileChecks.h"
#include "sound/SoundSettingsFile.h"

namespace veltrim::app {
namespace {

constexpr std::uint32_t kReadyWaitMs = 500;

// Offsets of the simulator that the start-up reads or writes.
constexpr std::int32_t kOffsetStartupFlag = 0x033C;
constexpr std::int32_t kOffsetEngineCount = 0x0AEC;
constexpr std::int32_t kOffsetNotReady = 0x3364;
constexpr std::int32_t kOffsetFlapIncrement = 0x3BFA;
constexpr std::int32_t kDefaultAPHeadingOffset = 0x07CC;
constexpr float kDefaultAPHeadingFactor = 182.0444f;
constexpr std::int16_t kDefaultFlapIncrement = 2047;

}  // namespace

Application::Application(const platform::Platform& services, const std::string& stateDumpPath)
    : services_(services),
      window_({services_.clock, services_.shell, {services_.messageBoxes, services_.programEnd}}, logSwitch_,
              stateDumpPath),
      stickDialogs_(window_, {services_.messageBoxes, services_.programEnd}),
      objects_(
          services_, window_, [this](const std::string& statusText) { EndOnLinkFailure(statusText); }, window_,
          logSwitch_) {
  window_.SetExitHandler([this] { cmdExit4_Click(); });
  window_.SetJoystickInput(&objects_.sticks);
  window_.SetStickSetupOpener([this](joystick::Stick& stick) {
    if (const joystick::AssignmentLists* lists = objects_.sticks.Lists()) {
      stickDialogs_.Open(stick, objects_.sticks.CockpitFolder(), *lists);
    }
  });
  objects_.sticks.SetDropListener([this] { stickDialogs_.DropAll(); });
  QObject::connect(window_.tmrTrack, &QTimer::timeout, [this] { objects_.tracking.tmrTrack_Timer(); });
  exitRequest_ = std::make_unique<ExitRequest>();
  QObject::connect(exitRequest_.get(), &ExitRequest::requested, &window_, [this] { OnExitRequest(); });
}

// The orderly Exit, once the settings are loaded. Earlier (a box of the start-up
// runs events) or while a fatal failure is reported, Exit would save half-loaded
// settings over the file: the program ends at once instead, saving nothing.
void Application::OnExitRequest() {
  if (!settingsLoaded_ || endingFatally_) platform::EndProgram(services_.programEnd, 1);
  window_.exitButton->click();
}

void Application::EndAfterFatalMessage(const platform::MessageBoxRequest& message) {
  endingFatally_ = true;
  services_.messageBoxes.show(message);
  platform::EndProgram(services_.programEnd, 1);
}

Application::~Application() = default;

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

  window_.SetStatusText(1, "Init IPC");
  auto& link = objects_.link;
  if (!link.ConnectSimulator()) {
    window_.exitButton->click();
    return;
  }
  window_.SetCaption(std::string(VELTRIM_PRODUCT_NAME " ") + std::to_string(VELTRIM_VERSION_MAJOR) + "." +
                     std::to_string(VELTRIM_VERSION_MINOR) + " " + link.FSVersion() + ", UIPC: " + link.IPCVersion() +
                     " ");
  window_.SetStatusText(1, "Start ");
  StartSimulatorLink();
  QApplication::restoreOverrideCursor();

  objects_.sticks.PollTickCount = 0;
  window_.tmrTicks->start();  // measures the poll period
}

void Application::StartSimulatorLink() {
  auto& aircraft = objects_.aircraft;
  aircraft.EngineRecords = {};
  aircraft.NavRecords = {};

  window_.SetChkStickValue(objects_.start.JoysticksOnSetting != 0);
  objects_.autopilotWriter.StartFresh(window_.WriteMcpOffsetsChecked());

  aircraft.ModernSimVersion = state::kModernSimVersion;
  auto& link = objects_.link;
  link.Offset_APHeading(kDefaultAPHeadingOffset);
  link.Factor_APHeading(kDefaultAPHeadingFactor);
  try {
    const OffsetsFileValues offsets =
        ReadOffsetsFile(base::ProgramFolder() + "/" + kOffsetsFileName, objects_.start.DecimalSeparator);
    ApplyOffsetsToLink(offsets, link);
    ApplyOffsetsToAutopilot(offsets, objects_.autopilotWriter);
  } catch (const OffsetsFileError& error) {
    EndAfterFatalMessage({error.what(), "Initialization error", platform::MessageIcon::Critical});
  }

  std::int32_t result = 0;
  link.WriteOffsetByte(kOffsetStartupFlag, 1, 1, result);
  link.ReadOffsetBytes(kOffsetEngineCount, 1);
  aircraft.EngineCount = link.SharedReadBuffer[1];

  auto& values = objects_.start;
  if (link.XPlane() == 1) {
    values.SimWindow = services_.ipc.findWindow("X-System");
    aircraft.SimVersion = KnownSimulatorNumber();
    window_.SetStatusText(2, "Waiting for X-Plane...");
    WaitForSimulatorReady();
    objects_.ReadSimulatorState(window_.AircraftSoundChecked());
    window_.SetStatusText(2, "FS Ready");
  } else {
    values.SimWindow = services_.ipc.findWindow("FS98MAIN");
    aircraft.SimVersion = KnownSimulatorNumber();
    if (aircraft.SimVersion < 3) {
      window_.SetStatusText(2, "Waiting for Sim");
      objects_.ReadSimulatorState(window_.AircraftSoundChecked());  // at once: no ready wait
    } else {
      window_.SetStatusText(2, "Waiting for Flight Simulator...");
      WaitForSimulatorReady();
      objects_.ReadSimulatorState(window_.AircraftSoundChecked());
      window_.SetStatusText(2, "FS Ready");
    }
    link.ReadOffsetBytes(kOffsetFlapIncrement, 2);
    const auto flaps = static_cast<std::int16_t>(link.SharedReadBuffer[2] * 256 + link.SharedReadBuffer[1]);
    aircraft.FlapIncrement = flaps == 0 ? kDefaultFlapIncrement : flaps;
  }

  window_.tmrTrack->start();  // whatever the tracking check: each tick looks at it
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
// events run between looks, so Exit works from inside the wait.
void Application::WaitForSimulatorReady() {
  auto& link = objects_.link;
  for (;;) {
    services_.clock.sleepMs(kReadyWaitMs);
    link.ReadOffsetBytes(kOffsetNotReady, 1);
    const std::uint8_t notReady = link.SharedReadBuffer[1];
    QCoreApplication::processEvents();
    if (notReady == 0) return;
  }
}

void Application::EndOnLinkFailure(const std::string& statusText) {
  endingFatally_ = true;
  if (!statusText.empty()) {
    window_.SetStatusText(1, statusText);
    // The window goes with the program: the log and the terminal keep the reason.
    base::WriteLog(statusText);
    std::fprintf(stderr, "%s: %s\n", VELTRIM_PRODUCT_NAME, statusText.c_str());
  }
  platform::EndProgram(services_.programEnd, 1);
}

// ---- Shutdown -------------------------------------------------------------

void Application::cmdExit4_Click() {
  SaveCFG();
  objects_.Release();
  window_.SetStatusText(1, "Veltrim close");
  window_.Unload();
  base::WriteLog("Quit");
  platform::EndProgram(services_.programEnd, 0);
}

// ---- Settings -------------------------------------------------------------

void Application::Init() {
  try {
    auto& values = objects_.start;
    values.FieldSeparator = " ";
    values.SoundParamIndex = 1;
    values.StartSoundParams = {};
    values.CockpitName = "Default";
    values.CockpitFolder = base::ProgramFolder() + "/Cockpits/" + values.CockpitName + "/";
    const windows::ProgramSettings settings = ReadSettingsFile(SettingsFilePath());
    values.JoysticksOnSetting = settings.JoysticksOn;
    values.SoundDeviceId = settings.IDSoundDevice;
    window_.ShowSettings(settings);
    window_.SetTrackingPageAddress(settings.TrackingPage);
    objects_.tracking.SetServer(settings.TrackingServer);
    ChooseCockpitFolder();
    platform::RequireFile(services_.messageBoxes, services_.programEnd, values.CockpitFolder + "sound.cfg");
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
  windows::ProgramSettings settings = window_.CurrentSettings();
  settings.IDSoundDevice = objects_.start.SoundDeviceId;
  WriteSettingsFile(SettingsFilePath(), settings);
}

}  // namespace veltrim::app
