#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simlink/WriterCases.h"
#include "sound/EngineStartSound.h"
#include "sound/RecordingAudio.h"
#include "sound/SoundPlayer.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"

namespace veltrim {
namespace {

using test::RecordingAudio;

// Engine type values for the aircraft model. As the tests below show, a jet starts the sound only
// on starter position 1 and a piston engine on position 4.
constexpr std::int16_t kJet = 1;
constexpr std::int16_t kPiston = 0;
// The cockpit folder set in SetUp joined to the file name in StartSoundParams[1]. Every recorded
// buffer's path is compared against it.
const std::string kStartWave = "/cockpit/sound/start.wav";

class EngineStartSound : public ::testing::Test {
 protected:
  // These start values are shared by every test. RecordingAudio has device 1 by default, and
  // window 42 is the handle setCooperativeLevel must receive. The pans the tests expect for two
  // engines, -2223 for engine 1 and 2222 for engine 2, are DevicePan(20) and DevicePan(80) in the
  // level table below.
  void SetUp() override {
    state::StartValues& start = sim.objects.start;
    start.CockpitFolder = "/cockpit/";
    start.SimWindow = 42;
    start.SoundDeviceId = 1;
    start.EnginePan = state::EnginePanFor(2);
    // Volume 80 is what yields the device volume -194 that the buffers are expected to receive,
    // the same pair as in the level table.
    start.StartSoundParams[1] = {"start.wav", 80, 1};
  }

  // One state read's look at engine n with the given starter and combustion.
  void Read(std::int16_t n, std::int16_t starter, std::int16_t combustion) {
    // Only starter and combustion change from read to read; the third field stays 0.
    aircraft().EngineRecords[static_cast<std::size_t>(n)] = {starter, combustion, 0};
    sounds().UpdateEngineStartSound(n);
  }
  bool Playing(std::int16_t n) { return sounds().Sounds().StartSoundState[static_cast<std::size_t>(n)].Playing; }
  std::int16_t Counter(std::int16_t n) {
    return sounds().Sounds().StartSoundState[static_cast<std::size_t>(n)].Counter;
  }
  // The buffer engine n's last start made.
  const RecordingAudio::Buffer& LastBuffer(std::int16_t n) {
    const auto index = sounds().Sounds().EngineSoundBuffer[static_cast<std::size_t>(n)];
    return audio.buffers.at(sounds().Player().DeviceBuffer(index));
  }
  sound::EngineStartSound& sounds() { return sim.objects.engineStartSound; }
  state::AircraftState& aircraft() { return sim.objects.aircraft; }

  RecordingAudio audio;
  test::ConnectedStandIn sim{{}, [this](test::TestPlatform& platform) { platform.audio = &audio; }};
};

// Levels are hundredths of a decibel. Volume 100 is 0 and volume 0 is the -10000 floor. Pan runs
// from -2400 at 0 to 2400 at 100 with 0 at 50, and the two sides are not mirror images: 20 gives
// -2223 while 80 gives 2222.
TEST(StartSoundLevels, VolumeAndPanScalesInHundredthsOfADecibel) {
  struct Case {
    float value;
    std::int32_t level;
  };
  for (const Case& c : std::vector<Case>{{100, 0}, {80, -194}, {50, -603}, {1, -4000}, {0, -10000}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(sound::DeviceVolume(c.value), c.level);
  }
  for (const Case& c :
       std::vector<Case>{{20, -2223}, {30, -2082}, {50, 0}, {70, 2081}, {80, 2222}, {0, -2400}, {100, 2400}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(sound::DevicePan(c.value), c.level);
  }
}

TEST_F(EngineStartSound, JetStartsOnStarterOneAndStopsWhenItFires) {
  aircraft().EngineType = kJet;
  // A position is saved for engine 1 so the empty journal at the end shows that a jet never writes
  // it back.
  aircraft().MagnetoBeforeStart[1] = 3;

  Read(1, 4, 0);  // a piston engine's start position means nothing to a jet
  EXPECT_FALSE(Playing(1));
  // Starter 1 without combustion starts the loop, and the counter is already 1 on the starting
  // read.
  Read(1, 1, 0);
  ASSERT_TRUE(Playing(1));
  const auto& buffer = LastBuffer(1);
  EXPECT_EQ(buffer.path, kStartWave);
  EXPECT_TRUE(buffer.playing);
  EXPECT_EQ(buffer.volumes, std::vector<std::int32_t>{-194});
  EXPECT_EQ(buffer.pans, std::vector<std::int32_t>{-2223});
  EXPECT_EQ(Counter(1), 1);

  // Combustion stops the buffer and zeroes the counter. The buffer reference taken above still
  // names the same, now stopped, record.
  Read(1, 1, 1);
  EXPECT_FALSE(Playing(1));
  EXPECT_FALSE(buffer.playing);
  EXPECT_EQ(Counter(1), 0);
  EXPECT_TRUE(sim.journal().empty());  // a jet's magneto is left alone
  // The player was made once, on the simulator's window.
  EXPECT_EQ(audio.opened, std::vector<int>{1});
  EXPECT_EQ(audio.cooperationWindows, std::vector<platform::WindowHandle>{42});
}

TEST_F(EngineStartSound, PistonEngineFiringPutsTheSavedMagnetoBack) {
  aircraft().EngineType = kPiston;
  aircraft().MagnetoBeforeStart[2] = 3;

  // Piston starter position 4 starts the sound, and nothing is written to the simulator while the
  // engine cranks.
  Read(2, 4, 0);
  ASSERT_TRUE(Playing(2));
  EXPECT_EQ(LastBuffer(2).pans, std::vector<std::int32_t>{2222});
  EXPECT_TRUE(sim.journal().empty());
  // On firing, the saved position 3 is written to 0x092A, which is 0x0892 + 0x98, engine 2's slot
  // in the per-engine layout used throughout these tests.
  Read(2, 4, 1);
  EXPECT_FALSE(Playing(2));
  EXPECT_FALSE(LastBuffer(2).playing);
  EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{test::Byte(0x092A, 3)}));

  // Starter and combustion in the same read: the sound starts and stops at once.
  sim.clear();
  // This start makes a second buffer, which is played once and stopped once within the same read.
  // The saved position is written again as well.
  Read(2, 4, 1);
  EXPECT_FALSE(Playing(2));
  EXPECT_EQ(audio.buffers.size(), 2u);
  EXPECT_EQ(LastBuffer(2).plays, 1);
  EXPECT_EQ(LastBuffer(2).stops, 1);
  EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{test::Byte(0x092A, 3)}));
}

TEST_F(EngineStartSound, AnEngineStartedWithoutTheStartFunctionsKeepsItsMagneto) {
  // Nothing saved a position: writing one would switch the running engine off.
  aircraft().EngineType = kPiston;
  // MagnetoBeforeStart[1] keeps its default here, so the start and the firing read find nothing to
  // restore.
  Read(1, 4, 0);
  Read(1, 4, 1);
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(sim.journal().empty());
}

// A jet gives up after 61 reads and a piston after 21. The counter rises by one per read that has
// neither starter nor combustion, reaches the limit with the sound still on, and the next such
// read stops it.
TEST_F(EngineStartSound, AStartWithoutCombustionIsGivenUpOnlyAfterItsReadLimit) {
  struct Case {
    const char* name;
    std::int16_t engineType;
    std::int16_t starter;
    int readsToGiveUp;  // reads, the starting one included, after which the starter let go stops it
  };
  for (const Case& c : std::vector<Case>{{"jet", kJet, 1, 61}, {"piston", kPiston, 4, 21}}) {
    SCOPED_TRACE(c.name);
    // The sound record is reset between cases, so the piston case starts with a zero counter and
    // no buffer index.
    sounds().Sounds() = {};
    aircraft().EngineType = c.engineType;

    Read(1, c.starter, 0);
    for (int read = 2; read <= c.readsToGiveUp; ++read) Read(1, 0, 0);
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Counter(1), c.readsToGiveUp);
    Read(1, 0, 0);
    EXPECT_FALSE(Playing(1));
    EXPECT_EQ(Counter(1), 0);
    EXPECT_FALSE(LastBuffer(1).playing);

    // A starter held on loops on whatever the count.
    Read(1, c.starter, 0);
    // Holding the starter for forty reads past the limit keeps the sound going. Only letting go
    // stops it, on the very next read.
    for (int read = 2; read <= c.readsToGiveUp + 40; ++read) Read(1, c.starter, 0);
    EXPECT_TRUE(Playing(1));
    Read(1, 0, 0);
    EXPECT_FALSE(Playing(1));
  }
}

TEST_F(EngineStartSound, EveryStartMakesANewBufferAndTheOldOnesStayStopped) {
  aircraft().EngineType = kJet;
  // The reads are start, stop on combustion, then start again. The second start gets buffer index
  // 2, because entry 0 of the player is the empty one.
  Read(1, 1, 0);
  Read(1, 1, 1);
  Read(1, 1, 0);
  EXPECT_EQ(sounds().Sounds().EngineSoundBuffer[1], 2);
  EXPECT_EQ(sounds().Player().BufferCount(), 3u);  // the empty entry 0 and two starts
  EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(EngineStartSound, StartVolumeZeroLeavesTheDeviceVolume) {
  sim.objects.start.StartSoundParams[1].Volume = 0;
  aircraft().EngineType = kJet;
  // A start volume of 0 skips setVolume altogether rather than sending DeviceVolume(0), which is
  // -10000.
  Read(1, 1, 0);
  EXPECT_TRUE(LastBuffer(1).volumes.empty());
  EXPECT_TRUE(LastBuffer(1).playing);
}

TEST_F(EngineStartSound, ADeviceNumberPastTheDevicesLeavesThePlayerSilent) {
  // Device 3 of 2 makes openDevice fail. Each start attempt then makes no buffer and sets no
  // cooperative level, and the message box appears only on the first failure.
  sim.objects.start.SoundDeviceId = 3;
  audio.devices = 2;
  aircraft().EngineType = kJet;
  aircraft().EngineRecords[1] = {1, 0, 0};

  // The arguments are checked, enabled and engineCount, as in the case table further down: sound
  // on, enabled 1, one engine.
  sounds().EngineStartSoundStep(true, 1, 1);
  sounds().EngineStartSoundStep(true, 1, 1);
  ASSERT_EQ(sim.boxes.boxes.size(), 1u);  // told once, when the player is made
  EXPECT_EQ(sim.boxes.boxes[0].text, "Could not create Directsound object");
  EXPECT_EQ(sim.boxes.boxes[0].buttons, platform::MessageButtons::Ok);
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(audio.buffers.empty());
  EXPECT_TRUE(audio.cooperationWindows.empty());
  EXPECT_EQ(sounds().Player().BufferCount(), 3u);  // each failed start left an empty entry
}

TEST_F(EngineStartSound, AMissingWaveFileIsTriedAgainAndOtherEnginesStillPlay) {
  audio.unreadableFiles.insert(kStartWave);
  aircraft().EngineType = kJet;
  aircraft().EngineRecords[1] = {1, 0, 0};
  aircraft().EngineRecords[2] = {1, 0, 0};

  // While the wave is unreadable, createBuffer returns 0 for both engines and neither plays, yet
  // no message box is shown.
  sounds().EngineStartSoundStep(true, 1, 2);
  EXPECT_FALSE(Playing(1));
  EXPECT_FALSE(Playing(2));
  audio.unreadableFiles.clear();
  // Once the file reads again, the next step starts both engines, and engine 2 gets its own pan.
  sounds().EngineStartSoundStep(true, 1, 2);
  EXPECT_TRUE(Playing(1));
  EXPECT_TRUE(Playing(2));
  EXPECT_EQ(LastBuffer(2).pans, std::vector<std::int32_t>{2222});
  EXPECT_TRUE(sim.boxes.boxes.empty());
}

TEST_F(EngineStartSound, TheStepLooksOnlyWhenSoundIsOnAndEnabled) {
  aircraft().EngineType = kJet;
  for (std::size_t n = 1; n <= 4; ++n) aircraft().EngineRecords[n] = {1, 0, 0};
  struct Case {
    const char* name;
    bool checked;
    std::int16_t enabled;
    std::int16_t engineCount;
    int playing;
  };
  // Only enabled == 1 plays; 2 does not. A count of 0 plays nothing, and a count of 9 is held to
  // the four engine records. Each case resets the sound record, releases the player and clears the
  // recorded buffers, so buffer ids start from 1 again.
  for (const Case& c : std::vector<Case>{{"unchecked", false, 1, 2, 0},
                                         {"not enabled", true, 0, 2, 0},
                                         {"enabled 2", true, 2, 2, 0},
                                         {"no engines", true, 1, 0, 0},
                                         {"two engines", true, 1, 2, 2},
                                         {"more engines than records", true, 1, 9, 4}}) {
    SCOPED_TRACE(c.name);
    sounds().Sounds() = {};
    sounds().ReleasePlayer();
    audio.buffers.clear();
    sounds().EngineStartSoundStep(c.checked, c.enabled, c.engineCount);
    EXPECT_EQ(audio.playingCount(), c.playing);
  }
  // Engine 5 lies past the records, so the update throws instead of indexing.
  EXPECT_THROW(sounds().UpdateEngineStartSound(5), num::RuntimeError);
}

TEST_F(EngineStartSound, ReleasingThePlayerClosesTheDeviceAndALaterStartMakesANewOne) {
  // Releasing a player that was never made opens and closes nothing.
  sounds().ReleasePlayer();
  EXPECT_TRUE(audio.opened.empty());  // never used: nothing to release
  aircraft().EngineType = kJet;
  Read(1, 1, 0);
  sounds().ReleasePlayer();
  EXPECT_EQ(audio.closes, 1);
  EXPECT_EQ(sounds().Player().BufferCount(), 1u);
  // There are two opens: one for the start, and one after the release by the time Player() is
  // asked for its count, which is back to the single empty entry.
  EXPECT_EQ(audio.opened.size(), 2u);
}

}  // namespace
}  // namespace veltrim
