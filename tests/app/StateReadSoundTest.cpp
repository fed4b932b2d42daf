#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "base/ProgramFolder.h"
#include "sound/RecordingAudio.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"

namespace veltrim {
namespace {

// A state read of either family ends with the sound step, which follows the
// aircraft sound setting it is handed.
TEST(StateReadSound, BothReadsStartTheSoundOfAnEngineBeingStarted) {
  for (const char* mode : {"fsuipc", "xpuipc"}) {
    SCOPED_TRACE(mode);
    test::RecordingAudio audio;
    test::ConnectedStandIn sim(test::SimStandInOptions{}.withMode(mode),
                               [&audio](test::TestPlatform& platform) { platform.audio = &audio; });
    sim.sim.set(0x0AEC, 1, 1);
    sim.sim.set(0x0609, 1, 1);  // a jet
    sim.sim.set(0x0892, 2, 1);  // engine 1's starter on
    sim.objects.aircraft.EngineCount = 1;
    sim.objects.start.CockpitFolder = "/cockpit/";
    sim.objects.start.StartSoundParams[1] = {"start.wav", 100, 1};

    sim.objects.ReadSimulatorState(false);
    EXPECT_EQ(audio.playingCount(), 0);  // the setting is off
    sim.objects.ReadSimulatorState(true);
    EXPECT_EQ(audio.playingCount(), 1);
  }
}

TEST(StateReadSound, ExitReleasesThePlayer) {
  test::EnsureQtApplication();
  test::TempFolder folder;
  base::SetProgramFolder(folder.path());
  test::RecordingAudio audio;
  {
    test::EndRecorder end;
    test::TestPlatform platform;
    platform.audio = &audio;
    platform.programEnd = &end;
    app::FatalEnd fatal(platform.services().messageBoxes, end);
    auto program = std::make_unique<app::Application>(platform.services(), fatal);
    program->objects().engineStartSound.Player();
    program->cmdExit4_Click();  // returns: the event loop ends, and the teardown follows
    EXPECT_TRUE(program->Ended());
    EXPECT_EQ(end.ends, 0);
    EXPECT_EQ(audio.closes, 1);
  }
  EXPECT_EQ(audio.opened.size(), 1u);
  base::SetProgramFolder("");
}

}  // namespace
}  // namespace veltrim
