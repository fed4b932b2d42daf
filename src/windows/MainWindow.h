#pragma once
// The program's one main window: the status bar every part reports through, the
// menus whose check marks are live settings, the logging switch, the tracking
// label, the logo, the Exit button and the joystick controls. What the buttons
// start (the simulator start-up, Exit, the sticks, the tracking) belongs to the
// application, which hands the window its handlers.
#include <QLabel>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Log.h"
#include "base/StatusSink.h"
#include "tracking/TrackingCycle.h"
#include "windows/ProgramSettings.h"
#include "windows/WindowServices.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace veltrim::joystick {
class JoystickInput;
class Stick;
}  // namespace veltrim::joystick

namespace veltrim::windows {

class AboutWindow;

// The address that the logo opens when the settings file names none: the
// tracking service's live map.
inline constexpr const char* kTrackingPageAddress = "https://tracking.veltrim.example/live";

// A picture that reports clicks.
class ClickablePicture final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class MainWindow final : public QMainWindow, public base::StatusSink, public tracking::TrackingWindow {
  Q_OBJECT
 public:
  // logSwitch: the "Enable Logging" switch the logging box sets; stateDumpPath:
  // where the window shows itself to watchers (StateDump.h), empty for nowhere.
  MainWindow(WindowServices services, base::LogSwitch& logSwitch, std::string stateDumpPath = {});
  ~MainWindow() override;

  // What the Exit button (and File > Exit, the close box, Ctrl+C) runs.
  void SetExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

  // The settings as the controls hold them, and onto the controls. A stick count
  // below 1 leaves the stick chooser empty, which is a settings error (raised).
  void ShowSettings(const ProgramSettings& settings);
  ProgramSettings CurrentSettings() const;

  void SetStatusText(int id, const std::string& text) override;
  void SetTabs();

  // Event handlers.
  void cmdExit4_Click();
  void chkLog_Click();
  void File_Click(int index);
  void Settings_Click(int index);
  void Help_Click(int index);
  void Image1_Click();
  void txtSticks_Change();
  void txtPoll_Change();

  // The joystick input that the joystick controls switch (the application's).
  void SetJoystickInput(joystick::JoystickInput* input) { sticks_ = input; }
  // What "Stick setup..." does with the chosen stick (shows its setup dialog);
  // without one it does nothing.
  void SetStickSetupOpener(std::function<void(joystick::Stick&)> opener) { stickSetupOpener_ = std::move(opener); }
  // Puts the saved joystick switch on its check box so that the switch's handler
  // runs exactly once, for that value.
  void SetChkStickValue(bool on);
  void chkStick_Click();
  void StartAllSticks();
  void KillAllSticks();
  void cmdStick_Click();
  void tmrTicks_Timer();

  // The live settings other parts read when they act.
  bool AircraftSoundChecked() const override;
  bool TrackingChecked() const override;
  void StopTrackingTimer() override;
  bool WriteMcpOffsetsChecked() const;

  // The address the logo opens.
  void SetTrackingPageAddress(std::string address) { trackingPageAddress_ = std::move(address); }

  // What the window shows, for the tests and the state dump.
  std::string Caption() const;
  std::string PanelText(int id) const;
  void SetCaption(const std::string& caption);

  // Closes the window as the program's own unload (no Exit).
  void Unload();

  // Controls.
  QLabel* trackingLabel = nullptr;
  QCheckBox* loggingCheck = nullptr;
  ClickablePicture* logo = nullptr;
  QPushButton* exitButton = nullptr;
  QGroupBox* joystickFrame = nullptr;
  QCheckBox* chkStick = nullptr;
  QLineEdit* txtSticks = nullptr;
  QLineEdit* txtPoll = nullptr;
  QComboBox* cboStick = nullptr;
  QPushButton* cmdStick = nullptr;
  QTimer* tmrTicks = nullptr;
  QTimer* tmrTrack = nullptr;

  // Menu entries.
  QAction* saveAsTemplateItem = nullptr;
  QAction* exitItem = nullptr;
  QAction* automaticTqItem = nullptr;
  QAction* aircraftSoundItem = nullptr;
  QAction* fsOnTopItem = nullptr;
  QAction* fsMaximizedItem = nullptr;
  QAction* writeMcpOffsetsItem = nullptr;
  QAction* trackingItem = nullptr;
  QAction* manualItem = nullptr;
  QAction* aboutItem = nullptr;
  QAction* checklistItem = nullptr;
  QMenu* networkMenu = nullptr;
  QMenu* airacMenu = nullptr;
  QMenu* versionMenu = nullptr;

 protected:
  // The user closing the window (close box, system menu) presses Exit; an unload
  // by the program itself does nothing more.
  void closeEvent(QCloseEvent* event) override;
  // Ctrl+C is File > Exit everywhere in the window, in the text boxes as well,
  // which would otherwise keep it for copying.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void ShowTrackingState(bool tracking);
  void PublishState() const;

  std::array<QLabel*, 2> panels_{};
  AboutWindow* about_ = nullptr;
  bool unloadingByProgram_ = false;
  std::function<void()> exitHandler_;
  joystick::JoystickInput* sticks_ = nullptr;
  std::function<void(joystick::Stick&)> stickSetupOpener_;
  std::string trackingPageAddress_ = kTrackingPageAddress;
  WindowServices services_;
  base::LogSwitch& logSwitch_;
  std::string stateDumpPath_;
};

}  // namespace veltrim::windows
