#pragma once
// The running program: its main window and the owner of its objects, the start-up
// with the simulator (the window's load and the link start-up) and Exit.
#include <cstdint>
#include <memory>
#include <string>

#include "app/ExitRequest.h"
#include "app/FatalEnd.h"
#include "app/ProgramObjects.h"
#include "base/Log.h"
#include "joystick/JoystickSwitch.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "windows/MainWindow.h"
#include "windows/StickDialogs.h"

namespace veltrim::app {

class Application {
 public:
  // services: what the program runs on (the real services, or test seams);
  // fatal: the program's one end of a fatal failure, which the application gives
  // the window's status panel and the link to let go of; stateDumpPath: where the
  // main window shows itself to watchers (StateDump.h), empty for nowhere.
  Application(const platform::Platform& services, FatalEnd& fatal, const std::string& stateDumpPath = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The window's load: settings, the link, the caption, the link start-up, the
  // tick timer.
  void Form_Load();
  // Everything between the open link and "ready start".
  void StartSimulatorLink();
  // The normal end: every timer stopped, save, close and release, unload,
  // "Quit"; then the event loop returns (a start-up that is still running stops
  // where it is), and the owner's teardown lets go of the rest. From inside a
  // message box (or any event loop a handler opened) the program ends at once
  // instead, through the program end service with status 0: the handler that
  // opened it must not go on.
  void cmdExit4_Click();
  // Exit has begun: the program is ending, and nothing of it acts any more.
  bool Ended() const { return ended_; }

  // Settings.
  void Init();
  void SaveCFG();

  windows::MainWindow& window() { return window_; }
  ProgramObjects& objects() { return objects_; }
  windows::StickDialogs& stickDialogs() { return stickDialogs_; }

 private:
  void ConnectWindow();
  void OpenStickSetup(int stickNumber);
  void ChooseCockpitFolder();
  // An Exit request of the system (a signal).
  void OnExitRequest();
  void StopTimersAndRequests();
  bool InsideAHandler() const;
  // The start-up's own fatal failures: a box that says why, then the end.
  [[noreturn]] void EndAfterFatalMessage(const platform::MessageBoxRequest& message);
  void WaitForSimulatorReady();
  std::int16_t KnownSimulatorNumber();

  FatalEnd& fatal_;
  platform::Platform services_;
  base::LogSwitch logSwitch_;  // before the window, which sets it
  windows::MainWindow window_;
  // Before the objects: the sticks' dialogs go when the sticks go, also at the end.
  windows::StickDialogs stickDialogs_;
  ProgramObjects objects_;
  joystick::JoystickSwitch joystickSwitch_;  // the window's joystick switch over the sticks
  std::unique_ptr<ExitRequest> exitRequest_;
  bool settingsLoaded_ = false;  // Init came through: Exit may save them
  bool ended_ = false;           // Exit has begun
  bool startingUp_ = false;      // Form_Load is running
};

}  // namespace veltrim::app
