/*
 * Runs the program's start-up in a fixed order and owns the lock that keeps it to one instance.
 * Main builds the system platform from the environment's test settings and puts one FatalEnd over
 * its message boxes and program end. It then takes the lock, clears the log, and checks the system
 * libraries and the program folder. Only after that does it build and load the application. Every
 * failed check goes through FatalEnd::End, which never returns.
 */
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

constexpr const char* kInstanceLockName = VELTRIM_PRODUCT_NAME;

// An unset variable and one set to an empty string both count as absent.
const char* environmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

platform::MessageBoxRequest critical(std::string text) {
  return {std::move(text), "", platform::MessageIcon::Critical};
}

// Both failures pass an empty status text, so only the box is shown. Nothing goes to the status
// panel, the log or standard error.
void refuseSecondInstance(SingleInstance& instance, FatalEnd& fatal) {
  bool first = false;
  try {
    first = instance.Acquire();
  } catch (const std::runtime_error& error) {
    fatal.End({critical(error.what()), ""});  // a runtime folder that is not safe to use
  }
  // End never returns, so this line is reached only when Acquire did not throw.
  if (!first) fatal.End({critical("You can only run 1 " VELTRIM_PRODUCT_NAME " at a time"), ""});
}

void checkSystemComponents(FatalEnd& fatal) {
  const std::string folder = platform::GetSystemFolder();
  for (const char* component : kSystemComponents) {
    const std::string path = folder + "/" + component;
    std::error_code ignored;
    // The error_code form does not throw, so a path that cannot be checked counts as missing and
    // ends the program like one that is absent.
    if (!std::filesystem::exists(path, ignored)) {
      // The first missing library ends the program, so only one is named per start.
      fatal.End({platform::MessageBoxRequest{path + " not found\r\nYou are missing a system file", "",
                                             platform::MessageIcon::None},
                 ""});
    }
  }
}

// The test seams the environment asks for (VELTRIM_MESSAGEBOX_LOG, _ANSWER and
// _HOLD_MS, VELTRIM_TEST_JOYSTICK_SCRIPT): read here, once, for the whole run,
// as VELTRIM_STATE_DUMP is in Main.
system::SystemPlatformOptions testSeamsFromEnvironment() {
  system::SystemPlatformOptions options;
  if (const char* log = environmentText("VELTRIM_MESSAGEBOX_LOG")) {
    system::MessageBoxRecording recording;
    recording.logPath = log;
    if (const char* answer = std::getenv("VELTRIM_MESSAGEBOX_ANSWER")) {
      recording.answer = system::RecordedAnswerNamed(answer);
    }
    if (const char* hold = std::getenv("VELTRIM_MESSAGEBOX_HOLD_MS")) recording.holdMs = std::atoi(hold);
    options.messageBoxRecording = recording;
  }
  if (const char* script = environmentText("VELTRIM_TEST_JOYSTICK_SCRIPT")) options.joystickScriptPath = script;
  return options;
}

}  // namespace

// Releases only a lock this instance acquired. After a refused or throwing Acquire, held_ is false
// and another instance's lock is left alone.
SingleInstance::~SingleInstance() {
  if (held_) platform::ReleaseInstanceLock(kInstanceLockName);
}

bool SingleInstance::Acquire() {
  held_ = platform::AcquireInstanceLock(kInstanceLockName);
  return held_;
}

RunningProgram::RunningProgram() = default;
RunningProgram::~RunningProgram() = default;

// The lock is taken before the log is deleted, so a refused second instance ends without touching
// the running one's log. An unset VELTRIM_STATE_DUMP becomes an empty text.
std::unique_ptr<RunningProgram> Main() {
  auto program = std::make_unique<RunningProgram>();
  program->systemPlatform = std::make_unique<system::SystemPlatform>(testSeamsFromEnvironment());
  const platform::Platform services = program->systemPlatform->services();
  program->fatal = std::make_unique<FatalEnd>(services.messageBoxes, services.programEnd);
  FatalEnd& fatal = *program->fatal;
  refuseSecondInstance(program->instance, fatal);
  base::DeleteLog();
  base::WriteLog("Checking system files...");
  checkSystemComponents(fatal);
  base::WriteLog("Checking file/directory access...");
  platform::CheckFileAccess(base::ProgramFolder(), fatal.Handler());
  const char* stateDump = std::getenv("VELTRIM_STATE_DUMP");
  program->application = std::make_unique<Application>(services, fatal, stateDump != nullptr ? stateDump : "");
  program->application->Form_Load();
  return program;
}

}  // namespace veltrim::app
