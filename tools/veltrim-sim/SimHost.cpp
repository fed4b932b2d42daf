/*
 * SimHost keeps its state in a State defined only here, so that the header needs standard headers
 * only. The calls go in order: prepare parses the options and fills the memory or gives an exit
 * code, open builds the module and control channel and catches the stop signals, announceReady
 * writes the ready file, and poll then runs the loop once without waiting until stopRequested. A
 * stop signal reaches the loop through a file-level pointer.
 */
#include "SimHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "ControlChannel.h"
#include "OffsetMemory.h"
#include "ReadyFile.h"
#include "SimStartup.h"
#include "StopSignals.h"
#include "ToolMain.h"
#include "platform/module/IpcServer.h"

namespace veltrim::sim {
namespace {

constexpr const char* kProgramName = "veltrim-sim-win";

// The loop of the control socket (an IpcServer without windows) that a stop
// signal ends.
platform::IpcServer* signalledLoop = nullptr;

// Only asks the loop to stop; before open or after close the pointer is null and the signal does
// nothing.
void onStopSignal(int) {
  if (signalledLoop != nullptr) signalledLoop->requestStop();
}

}  // namespace

struct SimHost::State {
  SimOptions options;
  OffsetMemory memory;
  platform::IpcServer loop;
  std::unique_ptr<SimModule> module;
  std::unique_ptr<ControlChannel> control;
  std::optional<tools::ReadyFile> ready;
};

SimHost::SimHost() : state_(std::make_unique<State>()) {}

SimHost::~SimHost() { close(); }

void SimHost::Complain(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str()); }

int SimHost::prepare(int argc, char** argv) {
  SimOptions& options = state_->options;
  std::string error;
  const tools::ToolProgram program{kProgramName, kSimUsage, 2};
  if (!ParseSimOptions(argc, argv, options, error)) return tools::RefuseCommandLine(program, error);
  if (options.help) return tools::ShowUsage(program);
  try {
    // FillDefaults may throw; its message is printed and the exit code is 2.
    FillDefaults(options);
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return 2;
  }
  // In "ctl" mode the client's result is the exit code, and the memory is never prepared.
  if (!options.controlCommand.empty()) return RunControlClient(options, kProgramName);
  if (!PrepareMemory(state_->memory, options, error)) {
    Complain(error);
    return 2;
  }
  return kGoOn;
}

const SimOptions& SimHost::options() const { return state_->options; }

int SimHost::open(ModuleTransport& transport, std::uint32_t ipcMessage) {
  state_->module = std::make_unique<SimModule>(transport, state_->memory, ipcMessage);
  SimModule& module = *state_->module;
  state_->control = std::make_unique<ControlChannel>(
      state_->loop, [&module](std::string_view command) { return module.execute(command); });
  const std::string& path = state_->options.controlPath;
  if (!state_->control->open(path)) {
    Complain("cannot listen on " + path + ": " + std::strerror(errno));
    return 2;
  }
  // Set before the signals are caught, so a signal that comes at once already finds the loop.
  signalledLoop = &state_->loop;
  tools::CatchStopSignals(onStopSignal);
  // When FollowParent gives false, the host ends with exit code 0.
  if (!tools::FollowParent(state_->options.parentPid)) return 0;
  return kGoOn;
}

SimModule& SimHost::module() { return *state_->module; }

bool SimHost::announceReady() {
  state_->ready.emplace(state_->options.readyFile);
  if (!state_->ready->write()) {
    Complain("cannot write " + state_->ready->path());
    return false;
  }
  std::printf("ready\n");
  // Flushed so that a reader of the pipe sees "ready" at once.
  std::fflush(stdout);
  return true;
}

void SimHost::poll() { state_->loop.runOnce(0); }

bool SimHost::stopRequested() const { return state_->loop.stopRequested(); }

void SimHost::requestStop() { state_->loop.requestStop(); }

void SimHost::close() {
  // Cleared only when the pointer still names this host's loop, so a later signal finds no loop
  // that is being closed.
  if (signalledLoop == &state_->loop) signalledLoop = nullptr;
  if (state_->control) state_->control->close();
  state_->ready.reset();
}

}  // namespace veltrim::sim
