#pragma once
// The program's one main window: the status bar every part reports through, the
// menus whose check marks are live settings, the logging switch, the tracking
// label, the logo, the Exit button and the joystick controls. What the buttons
// and timers start (Exit, the sticks, their setup dialogs, the tracking) belongs
// to the application, which connects to the window's signals.
#include <QLabel>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "base/StatusSink.h"
#include "joystick/JoystickSwitch.h"
#include "tracking/TrackingCycle.h"
#include "windows/WindowServices.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace veltrim::windows {

class AboutWindow;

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

class MainWindow final : public QMainWindow,
                         public base::StatusSink,
                         public tracking::TrackingWindow,
                         public joystick::JoystickControls {
  Q_OBJECT
 public:
  // The settings that the window's controls show and Exit saves from them.
  struct ShownSettings {
    std::int16_t Joysticks = 0;
    std::int16_t JoysticksOn = 0;
    std::int16_t Polling = 0;
    bool SoundOn = false;
    bool AutoTQ = false;
    bool FSOnTop = false;
    bool FSMax = false;
    bool WriteMcpOffsets = false;
    bool Tracking = false;
  };

  // The window's controls, for the tests that work them as a user would.
  struct Controls {
    QLabel* Label22 = nullptr;           // "Flight Tracking Enabled" / "... Disabled"
    QCheckBox* chkLog = nullptr;         // "Enable Logging"
    ClickablePicture* Image1 = nullptr;  // the logo
    QPushButton* cmdExit4 = nullptr;     // "Exit"
    QGroupBox* Frame2 = nullptr;         // the joystick controls
    QCheckBox* chkStick = nullptr;       // the joystick switch
    QLineEdit* txtSticks = nullptr;      // "How many sticks"
    QLineEdit* txtPoll = nullptr;        // "Polling time (ms)"
    QComboBox* cboStick = nullptr;       // the stick "Stick setup..." opens
    QPushButton* cmdStick = nullptr;
    QTimer* tmrTicks = nullptr;  // the poll-period measurement
    QTimer* tmrTrack = nullptr;  // the tracking cycle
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
  };

  // services: the shell and the boxes of the manual and the tracking page;
  // logSwitch: the "Enable Logging" switch the logging box sets; stateDumpPath:
  // where the window shows itself to watchers (StateDump.h), empty for nowhere.
  MainWindow(WindowServices services, base::LogSwitch& logSwitch, std::string stateDumpPath = {});
  ~MainWindow() override;

  // The settings onto the controls, and as the controls hold them. A stick count
  // below 1 leaves the stick chooser empty, which is a settings error (raised).
  void ShowSettings(const ShownSettings& settings);
  ShownSettings CurrentSettings() const;

  void SetStatusText(int id, const std::string& text) override;
  void SetTabs();

  // Presses the Exit button: its handler runs at once, within the call.
  void PressExit();
  void StartTickTimer();
  void StartTrackingTimer();
  // Both timers off for good: Exit leaves nothing of the window's to run.
  void StopTimers();
  // Puts the saved joystick switch on its check box so that the switch's handler
  // runs exactly once, for that value.
  void SetChkStickValue(bool on);

  // Event handlers; each menu item has its own (File > Exit, Settings > Flight
  // Tracking Enabled, Help > Manual, Help > About).
  void cmdExit4_Click();
  void chkLog_Click();
  void exitItem_Click();
  void trackingItem_Click();
  void manualItem_Click();
  void aboutItem_Click();
  void Image1_Click();
  void chkStick_Click();
  void cmdStick_Click();
  void txtSticks_Change();
  void txtPoll_Change();
  void tmrTicks_Timer();

  // The live settings other parts read when they act.
  bool AircraftSoundChecked() const override;
  bool TrackingChecked() const override;
  void StopTrackingTimer() override;
  bool WriteMcpOffsetsChecked() const;

  // The joystick controls as the joystick switch reads and sets them.
  bool JoysticksChecked() const override;
  void UncheckJoysticks() override;
  std::int16_t StickCount() const override;
  std::uint32_t PollingMs() const override;
  void ShowDetectedStickCount(std::int16_t count) override;
  void EnableStickSetup(bool enabled) override;

  // The address the logo opens.
  void SetTrackingPageAddress(std::string address);

  // What the window shows, for the tests and the state dump.
  std::string Caption() const;
  std::string PanelText(int id) const;
  void SetCaption(const std::string& caption);

  // Closes the window as the program's own unload (no Exit).
  void Unload();

  const Controls& ControlsForTests() const { return controls_; }

 signals:
  // The Exit button was pressed (also through File > Exit, the close box, Ctrl+C).
  void exitPressed();
  // The joystick switch changed, or the saved switch was applied.
  void joysticksSwitched();
  // "Stick setup..." for stick n (0 to 7) of the chooser.
  void stickSetupChosen(int stickNumber);
  // The 400 ms tick that measures the poll period, and the tracking timer.
  void tickTimerTicked();
  void trackingTimerTicked();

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

  Controls controls_;
  std::array<QLabel*, 2> panels_{};
  AboutWindow* about_ = nullptr;
  bool unloadingByProgram_ = false;
  std::string trackingPageAddress_;
  WindowServices services_;
  base::LogSwitch& logSwitch_;
  std::string stateDumpPath_;
};

}  // namespace veltrim::windows
