/*
 * Tests SdlAudio's pure conversions of volume and pan onto the mixer's scales, then buffer and
 * playback handling on SDL's dummy driver. A buffer handle of 0 means no buffer: no device, a
 * missing file, or a file that is not regular. Playing channels are counted with the mixer's own
 * Mix_Playing.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <cstdlib>
#include <string>

#include "TestPaths.h"
#include "support/fixtures/NonRegularFile.h"
#include "support/fixtures/TempFolder.h"
#include "system/SdlAudio.h"

namespace veltrim {
namespace {

using system::SdlAudio;

TEST(SdlAudio, LevelsOnTheMixersScales) {
  // Volume maps onto 0 to 128: 0 is full, -603 is half, -10000 is silent, and values above 0 are
  // held at full.
  EXPECT_EQ(SdlAudio::MixerVolume(0), 128);
  EXPECT_EQ(SdlAudio::MixerVolume(-603), 64);  // half the amplitude
  EXPECT_EQ(SdlAudio::MixerVolume(-10000), 0);
  EXPECT_EQ(SdlAudio::MixerVolume(352), 128);  // louder than full stays full

  struct Case {
    std::int32_t pan;
    int left;
    int right;
  };
  // Pan gives each side 0 to 255. The far side fades as the pan grows, and pans past ±10000 are
  // held at the end.
  for (const Case& c :
       {Case{0, 255, 255}, Case{-2223, 255, 20}, Case{2222, 20, 255}, Case{-10000, 255, 0}, Case{20000, 0, 255}}) {
    SCOPED_TRACE(c.pan);
    const SdlAudio::SideLevels levels = SdlAudio::MixerPan(c.pan);
    EXPECT_EQ(levels.left, c.left);
    EXPECT_EQ(levels.right, c.right);
  }
}

TEST(SdlAudio, PlaysAndStopsTheShippedStartSoundOnTheDummyDriver) {
  // The dummy driver needs no sound hardware. It is set before SdlAudio is built.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio;
  // Device 99 does not open, and before any device opens no buffer can be made.
  EXPECT_FALSE(audio.openDevice(99));
  EXPECT_EQ(audio.createBuffer(std::string(test::kProgramDir) + "/Cockpits/Default/sound/start.wav", {}), 0u);

  ASSERT_TRUE(audio.openDevice(1));
  audio.setCooperativeLevel(0, 1);
  EXPECT_EQ(audio.createBuffer(std::string(test::kProgramDir) + "/Cockpits/Default/sound/none.wav", {}), 0u);
  const platform::SoundBuffer first =
      audio.createBuffer(std::string(test::kProgramDir) + "/Cockpits/Default/sound/start.wav", {});
  const platform::SoundBuffer second =
      audio.createBuffer(std::string(test::kProgramDir) + "/Cockpits/Default/sound/start.wav", {});
  ASSERT_NE(first, 0u);
  // The same file loaded twice gives two buffers, so both can play at once.
  ASSERT_NE(second, first);

  audio.setVolume(first, -194);
  audio.playLooping(first);
  audio.setPan(first, -2223);
  audio.playLooping(second);
  // Mix_Playing(-1) counts playing channels across the whole mixer.
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio.stop(first);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.playLooping(first);  // a stopped buffer plays again
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio.closeDevice();
  // Once the device is closed, no buffer can be made.
  EXPECT_EQ(audio.createBuffer(std::string(test::kProgramDir) + "/Cockpits/Default/sound/start.wav", {}), 0u);
}

// The mixer's own open of a pipe would wait for a writer for good.
TEST(SdlAudio, NoRegularFileGivesNoBufferAndIsNeverWaitedOn) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio;
  ASSERT_TRUE(audio.openDevice(1));
  // ReaderHung reports whether an open of the path blocked, for each non-regular kind.
  for (const test::NonRegularKind kind : test::NonRegularKinds()) {
    SCOPED_TRACE(test::NameOf(kind));
    test::TempFolder folder;
    test::NonRegularFile there(kind, folder.file("start.wav"));
    EXPECT_EQ(audio.createBuffer(folder.file("start.wav"), {}), 0u);
    EXPECT_FALSE(there.ReaderHung());
  }
  audio.closeDevice();
}

}  // namespace
}  // namespace veltrim
