#pragma once
// The program (its main window and its objects) over a private program folder
// that holds a complete, valid set of settings files and the shipped assignment
// lists; message boxes, opened documents and the program's end are recorded, and the game
// controllers are scripted (none attached until a test attaches some).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "app/Application.h"
#include "base/Log.h"
#include "base/ProgramFolder.h"
#include "support/QtApp.h"
#include "support/ScriptedGameControllers.h"
#include "support/ServiceDoubles.h"
#include "support/TempFolder.h"
#include "support/TestPlatform.h"
#include "windows/MainWindow.h"

namespace veltrim::test {

inline constexpr const char* kValidSettings =
    "[Veltrim]\r\nJoysticks=2\r\nJoysticksOn=1\r\nPolling=20\r\nSoundOn=True\r\nShowTip=1\r\n"
    "IDSoundDevice=3\r\nAutoTQ=True\r\nFSOnTop=False\r\nFSMax=True\r\nWriteMcpOffsets=True\r\n"
    "\r\n[Server]\r\nTracking=False\r\n";
inline constexpr const char* kFullSoundSettings = "80,1.5,10,80,1.5,10,50,100\r\n10,1,1,1,1\r\n";

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApplication();
    base::SetProgramFolder(folder.path());
    std::filesystem::create_directories(cockpit("Default"));
    std::filesystem::copy(std::string(kShippedFilesDir) + "/text", folder.path() + "/text");
    writeSettings(kValidSettings);
    writeSound(kFullSoundSettings);
    renew();
  }
  // A fresh program over the same folder.
  void renew() {
    form = nullptr;
    program.reset();
    services.gameControllers = &controllers;
    services.messageBoxes = &boxes;
    services.programEnd = &ends;
    services.shell = &shell;
    ChooseServices(services);
    const platform::Platform chosen = services.services();
    fatal = std::make_unique<app::FatalEnd>(chosen.messageBoxes, chosen.programEnd);
    program = std::make_unique<app::Application>(chosen, *fatal);
    form = &program->window();
    start = &program->objects().start;
  }
  // Further doubles a fixture builds the program over.
  virtual void ChooseServices(TestPlatform&) {}
  void TearDown() override {
    form = nullptr;
    program.reset();
    fatal.reset();
    base::SetProgramFolder("");
  }

  std::string settingsPath() const { return folder.file("Veltrim.ini"); }
  std::string cockpit(const std::string& name) const { return folder.path() + "/Cockpits/" + name; }
  void writeSettings(const std::string& content) const { TempFolder::write(settingsPath(), content); }
  void writeSound(const std::string& content, const std::string& cockpitName = "Default") const {
    TempFolder::write(cockpit(cockpitName) + "/sound.cfg", content);
  }

  // True when Init came through; false when it ended the program.
  bool runInit() {
    try {
      program->Init();
      return true;
    } catch (const ProgramEnded&) {
      return false;
    }
  }

  TempFolder folder;
  TestPlatform services;
  ScriptedGameControllers controllers;
  EndRecorder ends;
  MessageRecorder boxes;
  ShellRecorder shell;                   // the documents and pages the program opens
  std::unique_ptr<app::FatalEnd> fatal;  // the program's one fatal end, over the doubles
  std::unique_ptr<app::Application> program;
  windows::MainWindow* form = nullptr;
  state::StartValues* start = nullptr;
};

}  // namespace veltrim::test
