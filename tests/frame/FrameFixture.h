#pragma once
// A main window over a private program folder that holds a complete, valid set of
// settings files; message boxes and the program's end are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/Log.h"
#include "frame/ProgramFolder.h"
#include "frame/frmMainClient.h"
#include "support/QtApp.h"
#include "support/ServiceDoubles.h"
#include "support/TempFolder.h"

namespace veltrim::frame {

inline constexpr const char* kValidSettings =
    "[Veltrim]\r\nJoysticks=2\r\nJoysticksOn=1\r\nPolling=20\r\nSoundOn=True\r\nShowTip=1\r\n"
    "IDSoundDevice=3\r\nAutoTQ=True\r\nFSOnTop=False\r\nFSMax=True\r\nWriteMcpOffsets=True\r\n"
    "\r\n[Server]\r\nTracking=False\r\n";
inline constexpr const char* kFullSoundSettings = "80,1.5,10,80,1.5,10,50,100\r\n10,1,1,1,1\r\n";

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    SetProgramFolder(folder.path());
    std::filesystem::create_directories(cockpit("Default"));
    writeSettings(kValidSettings);
    writeSound(kFullSoundSettings);
    form = std::make_unique<frmMainClient>();
  }
  void TearDown() override {
    form.reset();
    SetProgramFolder("");
    LoggingEnabled = 0;
  }

  std::string settingsPath() const { return folder.file("Veltrim.ini"); }
  std::string cockpit(const std::string& name) const { return folder.path() + "/Cockpits/" + name; }
  void writeSettings(const std::string& content) const { test::TempFolder::write(settingsPath(), content); }
  void writeSound(const std::string& content, const std::string& cockpitName = "Default") const {
    test::TempFolder::write(cockpit(cockpitName) + "/sound.cfg", content);
  }

  // True when Init came through; false when it ended the program.
  bool runInit() {
    try {
      form->Init();
      return true;
    } catch (const test::ProgramEnded&) {
      return false;
    }
  }

  test::TempFolder folder;
  test::EndRecorder ends;
  test::MessageRecorder boxes;
  std::unique_ptr<frmMainClient> form;
};

}  // namespace veltrim::frame
