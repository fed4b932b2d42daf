#pragma once
// The program's one main window: the status bar every part reports through, the
// menus whose check marks are live settings, the logging switch, the tracking
// label, the logo, the Exit button and the joystick controls. Its load runs the
// start-up with the simulator; its Exit button is the one way out.
#include <QLabel>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/StatusSink.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace veltrim::frame {

class ExitRequest;
class frmInfo;

// The address that the logo opens: the tracking service's live map.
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

class frmMainClient final : public QMainWindow, public StatusSink {
  Q_OBJECT
 public:
  frmMainClient();
  ~frmMainClient() override;

  // Start-up and shutdown.
  void Form_Load();
  void StartSimulatorLink();
  void cmdExit4_Click();

  // Settings.
  void Init();
  void SaveCFG();

  void SetStatusText(int id, const std::string& text) override;
  void SetTabs();

  // Cut the next field off a line at a separator.
  static std::string GetNext(std::string& cfgline, const std::string& sep);
  static std::string GetNextOrEmpty(std::string& cfgline, const std::string& sep);

  // Event handlers.
  void chkLog_Click();
  void File_Click(int index);
  void Settings_Click(int index);
  void Help_Click(int index);
  void Image1_Click();
  void SetChkStickValue();
  void txtSticks_Change();
  void txtPoll_Change();

  // What the window shows, for the tests and the state dump.
  std::string Caption() const;
  std::string PanelText(int id) const;

  // Controls.
  QLabel* Label22 = nullptr;
  QCheckBox* chkLog = nullptr;
  ClickablePicture* Image1 = nullptr;
  QPushButton* cmdExit4 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QCheckBox* chkStick = nullptr;
  QLineEdit* txtSticks = nullptr;
  QLineEdit* txtPoll = nullptr;
  QComboBox* cboStick = nullptr;
  QPushButton* cmdStick = nullptr;
  QTimer* tmrTicks = nullptr;
  QTimer* tmrTrack = nullptr;

  // Menu items, indexed as their menus number them.
  std::array<QAction*, 3> File{};  // 1 "&Save as Template", 2 "&Exit"
  std::array<QAction*, 6> Settings{};
  std::array<QAction*, 3> Help{};
  QMenu* mnuNetwork = nullptr;
  QMenu* mnuAirac = nullptr;
  QMenu* mnuVersion = nullptr;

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
  void ReadSettings();
  void ChooseCockpitFolder();
  void ReadSoundSettings();
  void WaitForSimulatorReady();
  void ShowTrackingState(bool tracking);
  void PublishState() const;

  std::array<QLabel*, 2> panels_{};
  std::unique_ptr<ExitRequest> exitRequest_;
  frmInfo* about_ = nullptr;
  bool unloadingByProgram_ = false;
};

// The program's main window, created on first use.
frmMainClient& MainForm();

// The check mark of Settings "&Enable acft sound" in the main window that exists;
// false while there is none.
bool AircraftSoundChecked();

}  // namespace veltrim::frame
