#pragma once
// The running program: its main window and the owner of its objects, the start-up
// with the simulator (the window's load and the link start-up) and Exit.
#include <cstdint>
#include <memory>
#include <string>

#include "app/ExitRequest.h"
#include "app/ProgramObjects.h"
#include "base/Log.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "windows/MainWindow.h"
#include "windows/StickDialogs.h"

namespace veltrim::app {

class Application {
 public:
  // services: what the program runs on (the real services, or test seams);
  // stateDumpPath: where the main window shows itself to watchers (StateDump.h),
  // empty for nowhere.
  explicit Application(const platform::Platform& services, const std::string& stateDumpPath = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The window's load: settings, the link, the caption, the link start-up, the
  // tick timer.
  void Form_Load();
  // Everything between the open link and "ready start".
  void StartSimulatorLink();
  // The normal end: save, close and release, unload, "Quit", end.
  void cmdExit4_Click();

  // Settings.
  void Init();
  void SaveCFG();

  windows::MainWindow& window() { return window_; }
  ProgramObjects& objects() { return objects_; }
  windows::StickDialogs& stickDialogs() { return stickDialogs_; }

 private:
  void ChooseCockpitFolder();
  // An Exit request of the system (a signal).
  void OnExitRequest();
  // The message of a failure the program cannot go on from, then its end.
  [[noreturn]] void EndAfterFatalMessage(const platform::MessageBoxRequest& message);
  void WaitForSimulatorReady();
  std::int16_t KnownSimulatorNumber();
  // A link failure the program cannot go on from: panel 1, the log and standard
  // error say why, then the program ends.
  [[noreturn]] void EndOnLinkFailure(const std::string& statusText);

  platform::Platform services_;
  base::LogSwitch logSwitch_;  // before the window, which sets it
  windows::MainWindow window_;
  // Before the objects: the sticks' dialogs go when the sticks go, also at the end.
  windows::StickDialogs stickDialogs_;
  ProgramObjects objects_;
  std::unique_ptr<ExitRequest> exitRequest_;
  bool settingsLoaded_ = false;  // Init came through: Exit may save them
  bool endingFatally_ = false;   // a fatal failure is being reported: nothing may be saved
};

}  // namespace veltrim::app
