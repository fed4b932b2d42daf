#include <gtest/gtest.h>

#include <QAction>
#include <functional>
#include <memory>

#include "frame/ProgramFolder.h"
#include "frame/StartValues.h"
#include "frame/frmMainClient.h"
#include "sound/EngineStartSound.h"
#include "sound/RecordingAudio.h"
#include "sound/clsSound.h"
#include "state/AircraftState.h"
#include "state/PollFS.h"
#include "state/PollXPlane.h"
#include "support/ConnectedStandIn.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

namespace veltrim {
namespace {

// Both state reads end with the sound step, and it follows the main window's
// "&Enable acft sound" check.
TEST(StateReadSound, BothReadsStartTheSoundOfAnEngineBeingStarted) {
  struct Case {
    const char* mode;
    std::function<void()> read;
  };
  test::EnsureQtApplication();
  for (const Case& c : {Case{"fsuipc", state::PollFS}, Case{"xpuipc", state::PollXPlane}}) {
    SCOPED_TRACE(c.mode);
    test::RecordingAudio audio;
    test::ConnectedStandIn sim(test::SimStandInOptions{}.withMode(c.mode));
    // An engine count of one in the simulator, to agree with the model's EngineCount below.
    sim.sim.set(0x0AEC, 1, 1);
    sim.sim.set(0x0609, 1, 1);  // a jet
    sim.sim.set(0x0892, 2, 1);  // engine 1's starter on
    state::Aircraft().EngineCount = 1;
    frame::Startup().CockpitFolder = "/cockpit/";
    frame::Startup().StartSoundParams[1] = {"start.wav", 100, 1};

    auto form = std::make_unique<frame::frmMainClient>();
    c.read();
    EXPECT_EQ(audio.playingCount(), 0);  // the check is off
    // Setting the check on the form is what lets the next read's sound step start the sound.
    form->Settings[1]->setChecked(true);
    EXPECT_TRUE(frame::AircraftSoundChecked());
    c.read();
    EXPECT_EQ(audio.playingCount(), 1);
    // Destroying the form clears the check along with it.
    form.reset();
    EXPECT_FALSE(frame::AircraftSoundChecked());

    // The globals outlive the loop, so the X-Plane case must not inherit the FSUIPC case's player
    // or playing sound.
    sound::ReleaseSoundPlayer();
    sound::EngineSounds() = {};
    state::Aircraft() = {};
    frame::Startup() = {};
  }
}

TEST(StateReadSound, ExitReleasesThePlayer) {
  test::EnsureQtApplication();
  test::TempFolder folder;
  frame::SetProgramFolder(folder.path());
  test::RecordingAudio audio;
  {
    test::ConnectedStandIn sim;
    auto form = std::make_unique<frame::frmMainClient>();
    // Makes the player now, so the exit has exactly one open device to close.
    sound::SoundPlayer();
    EXPECT_THROW(form->cmdExit4_Click(), test::ProgramEnded);
  }
  EXPECT_EQ(audio.opened.size(), 1u);
  EXPECT_EQ(audio.closes, 1);
  // Puts the program folder back for the tests that follow.
  frame::SetProgramFolder("");
}

}  // namespace
}  // namespace veltrim
