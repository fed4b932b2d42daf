#pragma once
// The engine start sound: while an engine is being started a looping sound plays,
// panned to the engine's side, until the engine fires or the start is given up.
// Driven by the state reads, which call the sound step at their end.
#include <array>
#include <cstdint>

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

EngineStartSounds& EngineSounds();

// One look at engine n (1 to 4): start, stop or count its start sound from the
// engine's last-read starter switch and combustion. Errors (no sound device, a
// missing wave file, an engine number outside 1 to 4) travel to the caller.
void UpdateEngineStartSound(std::int16_t n);

// The sound step that ends every state read: while the aircraft sound setting is
// checked and the start sound is enabled, each engine up to engineCount is looked
// at. An engine whose look fails is left as it is and the next one is looked at.
void EngineStartSoundStep(bool soundChecked, std::int16_t startEnabled, std::int16_t engineCount);

// The same with the main window's check and the sound settings' flag.
void EngineStartSoundStep(std::int16_t engineCount);

}  // namespace veltrim::sound
