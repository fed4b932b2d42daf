#include "app/ProgramStart.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "platform/FileChecks.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "system/SystemPlatform.h"

namespace veltrim::app {
namespace {

const char* environmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void refuseSecondInstance(const platform::Platform& services) {
  bool first = false;
  std::string problem;
  try {
    first = platform::AcquireInstanceLock(VELTRIM_PRODUCT_NAME);
  } catch (const std::runtime_error& error) {
    problem = error.what();  // a runtime folder that is not safe to use
  }
  if (!problem.empty()) {
    platform::EndAfterMessage(services.messageBoxes, services.programEnd,
                              {problem, "", platform::MessageIcon::Critical});
  }
  if (!first) {
    platform::EndAfterMessage(
        services.messageBoxes, services.programEnd,
        {"You can only run 1 " VELTRIM_PRODUCT_NAME " at a time", "", platform::MessageIcon::Critical});
  }
}

void checkSystemComponents(const platform::Platform& services) {
  const std::string folder = platform::GetSystemFolder();
  for (const char* component : kSystemComponents) {
    const std::string path = folder + "/" + component;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      platform::EndAfterMessage(
          services.messageBoxes, services.programEnd,
          {path + " not found\r\nYou are missing a system file", "", platform::MessageIcon::None});
    }
  }
}

// The test seams the environment asks for (VELTRIM_MESSAGEBOX_LOG, _ANSWER and
// _HOLD_MS, VELTRIM_TEST_JOYSTICK_SCRIPT): read here, once, for the whole run,
// as VELTRIM_STATE_DUMP is in Main.
platform::SystemPlatformOptions testSeamsFromEnvironment() {
  platform::SystemPlatformOptions options;
  if (const char* log = environmentText("VELTRIM_MESSAGEBOX_LOG")) {
    platform::MessageBoxRecording recording;
    recording.logPath = log;
    if (const char* answer = std::getenv("VELTRIM_MESSAGEBOX_ANSWER")) {
      recording.answer = platform::RecordedAnswerNamed(answer);
    }
    if (const char* hold = std::getenv("VELTRIM_MESSAGEBOX_HOLD_MS")) recording.holdMs = std::atoi(hold);
    options.messageBoxRecording = recording;
  }
  if (const char* script = environmentText("VELTRIM_TEST_JOYSTICK_SCRIPT")) options.joystickScriptPath = script;
  return options;
}

}  // namespace

RunningProgram::RunningProgram() = default;
RunningProgram::RunningProgram(RunningProgram&&) noexcept = default;
RunningProgram::~RunningProgram() = default;

RunningProgram Main() {
  RunningProgram program;
  program.system = std::make_unique<platform::SystemPlatform>(testSeamsFromEnvironment());
  const platform::Platform services = program.system->services();
  refuseSecondInstance(services);
  base::DeleteLog();
  base::WriteLog("Checking system files...");
  checkSystemComponents(services);
  base::WriteLog("Checking file/directory access...");
  platform::CheckFileAccess(services.messageBoxes, services.programEnd, base::ProgramFolder());
  const char* stateDump = std::getenv("VELTRIM_STATE_DUMP");
  program.application = std::make_unique<Application>(services, stateDump != nullptr ? stateDump : "");
  program.application->Form_Load();
  return program;
}

}  // namespace veltrim::app
