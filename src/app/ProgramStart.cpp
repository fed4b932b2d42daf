#include "app/ProgramStart.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "platform/FileChecks.h"
#include "platform/InstanceLock.h"
#include "platform/Services.h"

namespace veltrim::app {
namespace {

void refuseSecondInstance() {
  bool first = false;
  std::string problem;
  try {
    first = platform::AcquireInstanceLock(VELTRIM_PRODUCT_NAME);
  } catch (const std::runtime_error& error) {
    problem = error.what();  // a runtime folder that is not safe to use
  }
  if (!problem.empty()) {
    platform::showMessage({problem, "", platform::MessageIcon::Critical});
    platform::endProgram(1);
  }
  if (!first) {
    platform::showMessage(
        {"You can only run 1 " VELTRIM_PRODUCT_NAME " at a time", "", platform::MessageIcon::Critical});
    platform::endProgram(1);
  }
}

void checkSystemComponents() {
  const std::string folder = platform::GetSystemFolder();
  for (const char* component : kSystemComponents) {
    const std::string path = folder + "/" + component;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      platform::showMessage({path + " not found\r\nYou are missing a system file", "", platform::MessageIcon::None});
      platform::endProgram(1);
    }
  }
}

}  // namespace

std::unique_ptr<Application> Main() {
  refuseSecondInstance();
  base::DeleteLog();
  base::WriteLog("Checking system files...");
  checkSystemComponents();
  base::WriteLog("Checking file/directory access...");
  platform::CheckFileAccess(base::ProgramFolder());
  auto program = std::make_unique<Application>();
  program->Form_Load();
  return program;
}

}  // namespace veltrim::app
