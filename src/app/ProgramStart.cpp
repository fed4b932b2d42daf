#include "app/ProgramStart.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "platform/FileChecks.h"
#include "platform/InstanceLock.h"

namespace veltrim::app {
namespace {

constexpr const char* kInstanceLockName = VELTRIM_PRODUCT_NAME;

platform::MessageBoxRequest critical(std::string text) {
  return {std::move(text), "", platform::MessageIcon::Critical};
}

void refuseSecondInstance(SingleInstance& instance, FatalEnd& fatal) {
  bool first = false;
  try {
    first = instance.Acquire();
  } catch (const std::runtime_error& error) {
    fatal.End({critical(error.what()), ""});  // a runtime folder that is not safe to use
  }
  if (!first) fatal.End({critical("You can only run 1 " VELTRIM_PRODUCT_NAME " at a time"), ""});
}

void checkSystemComponents(FatalEnd& fatal) {
  const std::string folder = platform::GetSystemFolder();
  for (const char* component : kSystemComponents) {
    const std::string path = folder + "/" + component;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      fatal.End({platform::MessageBoxRequest{path + " not found\r\nYou are missing a system file", "",
                                             platform::MessageIcon::None},
                 ""});
    }
  }
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (held_) platform::ReleaseInstanceLock(kInstanceLockName);
}

bool SingleInstance::Acquire() {
  held_ = platform::AcquireInstanceLock(kInstanceLockName);
  return held_;
}

std::unique_ptr<RunningProgram> Main(FatalEnd& fatal) {
  auto program = std::make_unique<RunningProgram>();
  refuseSecondInstance(program->instance, fatal);
  base::DeleteLog();
  base::WriteLog("Checking system files...");
  checkSystemComponents(fatal);
  base::WriteLog("Checking file/directory access...");
  platform::CheckFileAccess(base::ProgramFolder(), fatal.Handler());
  program->application = std::make_unique<Application>(fatal);
  program->application->Form_Load();
  return program;
}

}  // namespace veltrim::app
