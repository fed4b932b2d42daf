#pragma once
// The built program run as a user runs it: a private copy of the program folder
// (the program writes its folder, and tests run side by side), started as a child
// process with its message boxes recorded and its window state dumped to files
// outside that folder.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fixtures/TempFolder.h"
#include "windows/StateDump.h"

namespace veltrim::test {

// A fresh copy of the built program folder.
class ProgramCopy {
 public:
  ProgramCopy();
  const std::string& folder() const { return folder_; }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }
  // Where the run's outputs go (boxes, window state, the program's own output).
  const std::string& outputs() const { return outputs_; }

 private:
  TempFolder temp_;
  std::string folder_;
  std::string outputs_;
};

struct RunOptions {
  std::map<std::string, std::string> environment;  // on top of the test's own
  std::string qtPlatform = "offscreen";
  bool readOnlyFolder = false;      // the program folder mounted read-only (needs a mount namespace)
  bool withoutNetwork = false;      // a network namespace of its own with nothing up: no host answers
  std::string outputsName = "run";  // a second run of the same copy gets another name
};

class VeltrimProcess {
 public:
  VeltrimProcess(const ProgramCopy& copy, RunOptions options = {});
  ~VeltrimProcess();  // kills a program that is still running
  VeltrimProcess(const VeltrimProcess&) = delete;
  VeltrimProcess& operator=(const VeltrimProcess&) = delete;

  // True once predicate holds for the window state, false when the program ended
  // or the bound passed first.
  bool waitForWindow(const std::function<bool(const windows::WindowState&)>& predicate,
                     std::chrono::milliseconds bound = std::chrono::seconds(30));
  windows::WindowState window() const;

  void requestExit();  // SIGTERM: the program's orderly Exit
  void sendSignal(int signal);
  // The exit code, or nullopt when the program did not end within the bound.
  std::optional<int> waitForExit(std::chrono::milliseconds bound = std::chrono::seconds(30));
  bool running();

  // Each box the program showed: "title<TAB>icon<TAB>text", line breaks as "\n".
  std::vector<std::string> messageBoxes() const;
  std::string output() const;  // what the program printed, for failure messages

 private:
  std::string boxesPath_;
  std::string statePath_;
  std::string outputPath_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// True when the program can be run with a read-only program folder here.
bool ReadOnlyMountsAvailable();

}  // namespace veltrim::test
