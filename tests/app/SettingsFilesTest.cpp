/*
 * Exercises the start's reading of the settings file, of the cockpit's sound settings and of the
 * Cockpits folder, and SaveCFG's writing of the settings file. FrameFixture supplies the program,
 * the window, the start values, the recorded message boxes and the temp folder's files. The tests
 * change one file, call renew before a repeated runInit, and treat a false runInit with exactly
 * one box as a failed start. The last test puts a pipe, a folder or a device where each file
 * should be, and checks that each reader fails with its own message without hanging.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <functional>

#include "app/OffsetsFile.h"
#include "joystick/StickFile.h"
#include "state/StartValues.h"
#include "support/fixtures/FrameFixture.h"
#include "support/fixtures/NonRegularFile.h"

namespace veltrim::app {
namespace {

using test::FrameFixture;
using test::kFullSoundSettings;
using test::kValidSettings;

using test::TempFolder;

// The combo box's rows as text, so that whole lists can be compared in one check.
QStringList chooserRows(const QComboBox& chooser) {
  QStringList rows;
  for (int i = 0; i < chooser.count(); ++i) rows << chooser.itemText(i);
  return rows;
}

// Replaces only the first match. Text without from comes back unchanged, so a case with a misspelt
// from would leave the settings valid and fail on runInit returning true.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using SettingsTest = FrameFixture;

// The valid settings give 2 sticks, shown as rows "1" and "2" with the first chosen, and a polling
// of 20. They also turn tracking off, which the label then shows.
TEST_F(SettingsTest, ValidSettingsReachTheWindowAndTheStartValues) {
  ASSERT_TRUE(runInit());
  EXPECT_EQ(form->ControlsForTests().txtSticks->text(), "2");
  EXPECT_EQ(chooserRows(*form->ControlsForTests().cboStick), (QStringList{"1", "2"}));
  EXPECT_EQ(form->ControlsForTests().cboStick->currentIndex(), 0);
  EXPECT_EQ(form->ControlsForTests().txtPoll->text(), "20");
  EXPECT_TRUE(form->ControlsForTests().automaticTqItem->isChecked());
  EXPECT_TRUE(form->ControlsForTests().aircraftSoundItem->isChecked());
  EXPECT_FALSE(form->ControlsForTests().fsOnTopItem->isChecked());
  EXPECT_TRUE(form->ControlsForTests().fsMaximizedItem->isChecked());
  EXPECT_TRUE(form->ControlsForTests().writeMcpOffsetsItem->isChecked());
  EXPECT_FALSE(form->ControlsForTests().trackingItem->isChecked());
  EXPECT_EQ(form->ControlsForTests().Label22->text(), "Flight Tracking Disabled");

  const state::StartValues& values = *start;
  EXPECT_EQ(values.JoysticksOnSetting, 1);
  EXPECT_EQ(values.SoundDeviceId, 3);
  EXPECT_EQ(values.CockpitName, "Default");
  EXPECT_EQ(values.CockpitFolder, folder.path() + "/Cockpits/Default/");
  EXPECT_EQ(values.StartSoundParams[1].FileName, "start.wav");
  EXPECT_EQ(values.StartSoundParams[1].Volume, 100);
  EXPECT_EQ(values.StartSoundParams[1].Enabled, 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsTest, BadSettingsEndWithInitializationErrorAndLeaveTheFile) {
  const std::string valid = kValidSettings;
  // Each case breaks one thing: a stick count of 0 or -2, a missing ShowTip, a polling that is a
  // word or empty, a boolean that is neither word, a device of 70000, or no [Server] section.
  for (const std::string& bad :
       {replaced(valid, "Joysticks=2", "Joysticks=0"), replaced(valid, "Joysticks=2", "Joysticks=-2"),
        replaced(valid, "ShowTip=1\r\n", ""), replaced(valid, "Polling=20", "Polling=abc"),
        replaced(valid, "Polling=20", "Polling="), replaced(valid, "SoundOn=True", "SoundOn=maybe"),
        replaced(valid, "IDSoundDevice=3", "IDSoundDevice=70000"), replaced(valid, "[Server]", "[Elsewhere]")}) {
    SCOPED_TRACE(bad);
    writeSettings(bad);
    boxes.boxes.clear();
    renew();
    EXPECT_FALSE(runInit());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Initialization error");
    EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Critical);
    // The failed start leaves the file byte for byte as it was written.
    EXPECT_EQ(TempFolder::read(settingsPath()), bad);
  }
}

// Twelve sticks are shown as 8, with 8 chooser rows.
TEST_F(SettingsTest, TwelveSticksShowAsEight) {
  writeSettings(replaced(kValidSettings, "Joysticks=2", "Joysticks=12"));
  ASSERT_TRUE(runInit());
  EXPECT_EQ(form->ControlsForTests().txtSticks->text(), "8");
  EXPECT_EQ(chooserRows(*form->ControlsForTests().cboStick), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// Polling 20.5 is shown as 20 and IDSoundDevice 0 is read as 1. SaveCFG rewrites only the eight
// keys it owns, so ShowTip, AutoTQ and WriteMcpOffsets keep what the file had.
TEST_F(SettingsTest, SaveWritesTheEightKeysAndKeepsTheOthers) {
  writeSettings(
      "[Veltrim]\r\nJoysticks=3\r\nJoysticksOn=0\r\nPolling=20.5\r\nSoundOn=False\r\nShowTip=7\r\n"
      "IDSoundDevice=0\r\nAutoTQ=1\r\nFSOnTop=0\r\nFSMax=0\r\nWriteMcpOffsets=False\r\n[Server]\r\nTracking=0\r\n");
  ASSERT_TRUE(runInit());
  EXPECT_EQ(form->ControlsForTests().txtPoll->text(), "20");
  EXPECT_EQ(start->SoundDeviceId, 1);

  // The mirrored checks change in the window only; the file keeps its values.
  form->ControlsForTests().automaticTqItem->setChecked(false);
  form->ControlsForTests().writeMcpOffsetsItem->setChecked(true);
  form->ControlsForTests().fsOnTopItem->trigger();
  form->ControlsForTests().trackingItem->trigger();
  // The triggered FSOnTop and tracking items were off and are now on, so they are written as True.
  program->SaveCFG();
  EXPECT_EQ(TempFolder::read(settingsPath()),
            "[Veltrim]\r\nJoysticks=3\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=7\r\n"
            "IDSoundDevice=1\r\nAutoTQ=1\r\nFSOnTop=True\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
            "[Server]\r\nTracking=True\r\n");
  EXPECT_EQ(form->PanelText(1), "Save configuration");
}

// The values come from what runInit read, not from the shorter file. The missing keys go after
// ShowTip in SaveCFG's order, and [Server] is added after them; AutoTQ and WriteMcpOffsets are not
// added.
TEST_F(SettingsTest, SaveAddsMissingKeysInItsOrder) {
  ASSERT_TRUE(runInit());
  writeSettings("[Veltrim]\r\nShowTip=1\r\n");
  program->SaveCFG();
  EXPECT_EQ(TempFolder::read(settingsPath()),
            "[Veltrim]\r\nShowTip=1\r\nJoysticks=2\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=True\r\n"
            "IDSoundDevice=3\r\nFSOnTop=False\r\nFSMax=True\r\n[Server]\r\nTracking=False\r\n");
}

// The volume, 90, always comes from the first line's last field. The enable value is taken from
// the second line only when SoundOn is True: a last field of 1.5 gives 2 and 0.5 gives 0. A lone
// first line, or SoundOn False, leaves it 0.
TEST_F(SettingsTest, SoundSettingsBeyondTheFirstLineOnlyWithAircraftSound) {
  struct Case {
    const char* soundOn;
    const char* sound;
    std::int16_t enabled;
  };
  for (const Case& c : {Case{"False", "80,1.5,10,80,1.5,10,50,90\r\n", 0},
                        Case{"False", "80,1.5,10,80,1.5,10,50,90\r\n10,1,1,1,1\r\n", 0},
                        Case{"True", "80,1.5,10,80,1.5,10,50,90\r\n", 0},
                        Case{"True", "80,1.5,10,80,1.5,10,50,90\r\n10,1,1,1,1.5\r\n", 2},
                        Case{"True", "80,1.5,10,80,1.5,10,50,90\r\n10,1,1,1,0.5\r\n", 0}}) {
    SCOPED_TRACE(std::string(c.soundOn) + " " + c.sound);
    writeSettings(replaced(kValidSettings, "SoundOn=True", std::string("SoundOn=") + c.soundOn));
    writeSound(c.sound);
    renew();
    ASSERT_TRUE(runInit());
    EXPECT_EQ(start->StartSoundParams[1].Enabled, c.enabled);
    EXPECT_EQ(start->StartSoundParams[1].Volume, 90);
  }
}

TEST_F(SettingsTest, UnreadableSoundSettingsAreAnInitializationError) {
  // Seven fields, a word where a number stands, a second line of three fields, and an empty field
  // each fail the start.
  for (const char* sound : {"80,1.5,10,80,1.5,10,50\r\n", "80,x,10,80,1.5,10,50,90\r\n",
                            "80,1.5,10,80,1.5,10,50,90\r\n10,1,1\r\n", "80,1.5,10,80,1.5,10,,90\r\n"}) {
    SCOPED_TRACE(sound);
    writeSound(sound);
    boxes.boxes.clear();
    renew();
    EXPECT_FALSE(runInit());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Initialization error");
  }
}

// A missing sound file gets a "File error" box naming its path, not the general initialization
// error.
TEST_F(SettingsTest, MissingSoundSettingsEndWithTheirPath) {
  std::filesystem::remove(cockpit("Default") + "/sound.cfg");
  EXPECT_FALSE(runInit());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, cockpit("Default") + "/sound.cfg not found");
  EXPECT_EQ(boxes.boxes[0].title, "File error");
}

// With no Default cockpit, the Cessna cockpit and its sound settings are taken, and its folder
// path ends with '/'.
TEST_F(SettingsTest, WithoutDefaultTheFirstCockpitIsTaken) {
  std::filesystem::remove_all(cockpit("Default"));
  std::filesystem::create_directories(cockpit("Cessna"));
  writeSound(kFullSoundSettings, "Cessna");
  ASSERT_TRUE(runInit());
  EXPECT_EQ(start->CockpitName, "Cessna");
  EXPECT_EQ(start->CockpitFolder, cockpit("Cessna") + "/");
}

// Without the Cockpits folder no cockpit can be chosen, and the start fails with the general
// error.
TEST_F(SettingsTest, NoCockpitsFolderIsAnInitializationError) {
  std::filesystem::remove_all(folder.path() + "/Cockpits");
  EXPECT_FALSE(runInit());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Initialization error");
}

// A pipe, a folder or a device where one of the program's files should be gets
// that file's own error, and is never waited on: a pipe used to hang the start.
TEST_F(SettingsTest, NoRegularFileGetsItsFilesOwnErrorAndIsNeverWaitedOn) {
  // Runs a fresh start and reduces its outcome to the single box's title|text; the expected values
  // below show that the title is empty for these files.
  const auto initError = [this]() -> std::string {
    boxes.boxes.clear();
    renew();
    if (runInit() || boxes.boxes.size() != 1) return "no single box";
    return boxes.boxes[0].title + "|" + boxes.boxes[0].text;
  };
  const std::string offsets = folder.file("Offsets.ini");
  const std::string stick = cockpit("Default") + "/stick/stick0.cfg";
  std::filesystem::create_directories(cockpit("Default") + "/stick");
  struct Case {
    const char* what;
    std::string path;
    std::function<std::string()> error;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the settings file", settingsPath(), initError, "|Initialization error"},
      {"the sound settings", cockpit("Default") + "/sound.cfg", initError, "|Initialization error"},
      {"the offsets file", offsets,
       [&] {
         try {
           ReadOffsetsFile(offsets, ".");
           return std::string("no error");
         } catch (const OffsetsFileError& error) {
           return std::string(error.what());
         }
       },
       offsets + " is not a regular file"},
      {"a stick file", stick,
       [&] {
         try {
           joystick::ReadStickFile(stick);
           return std::string("no error");
         } catch (const joystick::StickFileError& error) {
           return std::string(error.what());
         }
       },
       stick + ": is not a regular file"},
  };
  for (const Case& c : cases) {
    // The content is kept so that it can be written back after each kind; an empty read leaves
    // nothing to restore.
    const std::string kept = TempFolder::read(c.path);
    for (const test::NonRegularKind kind : test::NonRegularKinds()) {
      SCOPED_TRACE(std::string(c.what) + " is " + test::NameOf(kind));
      // The regular file is removed so that the non-regular one can take its path.
      std::filesystem::remove(c.path);
      {
        // The scope ends the non-regular file before the real content is written back; ReaderHung
        // is checked inside it.
        test::NonRegularFile there(kind, c.path);
        EXPECT_EQ(c.error(), c.expected);
        EXPECT_FALSE(there.ReaderHung());
      }
      if (!kept.empty()) TempFolder::write(c.path, kept);
    }
  }
}

}  // namespace
}  // namespace veltrim::app
