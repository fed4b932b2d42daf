#pragma once
// The engine start sound: while an engine is being started a looping sound plays,
// panned to the engine's side, until the engine fires or the start is given up.
// Driven by the state reads: whoever reads the state runs the sound step after it.
#include <array>
#include <cstdint>
#include <memory>

#include "simlink/EngineWriter.h"
#include "sound/SoundPlayer.h"
#include "state/AircraftState.h"
#include "state/StartValues.h"

namespace veltrim::sound {

// What the program keeps per engine (1 to 4) from start to Exit.
struct EngineSoundState {
  bool Playing = false;
  std::int16_t Counter = 0;  // reads without combustion since the sound started
};

struct EngineStartSounds {
  std::array<EngineSoundState, 5> StartSoundState{};
  std::array<std::int32_t, 5> EngineSoundBuffer{};  // the player's buffer of engine n's last start
};

class EngineStartSound {
 public:
  // Reads the engines' last-read state and the start values (sound file, volume,
  // pan, device); puts a fired piston engine's magneto back through engineWriter.
  // audio, messageBoxes: what the player, made at the first sound, plays on and
  // reports through.
  EngineStartSound(platform::AudioService& audio, platform::MessageBoxService& messageBoxes,
                   const state::AircraftState& aircraft, const state::StartValues& start,
                   simlink::EngineWriter& engineWriter);

  // One look at engine n (1 to 4): start, stop or count its start sound from the
  // engine's last-read starter switch and combustion. Errors (no sound device, a
  // missing wave file, an engine number outside 1 to 4) travel to the caller.
  void UpdateEngineStartSound(std::int16_t n);

  // The sound step that ends every state read: while the aircraft sound setting is
  // checked and the start sound is enabled, each engine up to engineCount is looked
  // at. An engine whose look fails is left as it is and the next one is looked at.
  void EngineStartSoundStep(bool soundChecked, std::int16_t startEnabled, std::int16_t engineCount);

  // The same with the sound settings' start flag.
  void EngineStartSoundStep(bool soundChecked, std::int16_t engineCount);

  // The player, made on first use with the start values' device and window.
  SoundPlayer& Player();
  // Releases the player (Exit); a later use makes a fresh one.
  void ReleasePlayer() { player_.reset(); }

  EngineStartSounds& Sounds() { return sounds_; }

 private:
  void StopSound(EngineSoundState& state, std::int32_t buffer);
  void RestoreMagneto(std::int16_t n);

  platform::AudioService& audio_;
  platform::MessageBoxService& messageBoxes_;
  const state::AircraftState& aircraft_;
  const state::StartValues& start_;
  simlink::EngineWriter& engineWriter_;
  std::unique_ptr<SoundPlayer> player_;
  EngineStartSounds sounds_;
};

}  // namespace veltrim::sound
