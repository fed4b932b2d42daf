#pragma once
// The Unix half of veltrim-sim-win: the command line, the offset memory with its
// scenario and journal, the control socket, the stop signals and the ready file,
// served from the Windows half's message loop without ever waiting. Standard
// headers only: the Windows half includes it.
#include <cstdint>
#include <memory>
#include <string>

#include "ModuleTransport.h"
#include "SimModule.h"
#include "SimOptions.h"

namespace veltrim::sim {

class SimHost {
 public:
  static constexpr int kGoOn = -1;

  SimHost();
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // Reads the command line and fills the memory. kGoOn, or the exit code to end
  // with now (help, "ctl", a bad option, a scenario or journal that fails).
  int prepare(int argc, char** argv);
  const SimOptions& options() const;

  // Makes the module over transport (messages numbered ipcMessage), listens on the
  // control socket and catches the stop signals. kGoOn, or the exit code.
  int open(ModuleTransport& transport, std::uint32_t ipcMessage);
  SimModule& module();

  // Writes the ready file and prints "ready"; false (after saying why) when the
  // file cannot be written.
  bool announceReady();
  // Serves whatever waits on the control socket, without waiting.
  void poll();
  bool stopRequested() const;
  void requestStop();  // async-signal-safe
  // Closes the control socket and removes the ready file.
  void close();

  // "veltrim-sim-win: text" on standard error.
  static void Complain(const std::string& text);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veltrim::sim
