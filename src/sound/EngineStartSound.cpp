#include "sound/EngineStartSound.h"

#include <algorithm>

#include "base/NumericRules.h"

namespace veltrim::sound {
namespace {

constexpr std::int16_t kJetEngineType = 1;
constexpr int kEngines = 4;

// The starter position that cranks the engine, and after how many reads without
// combustion a start whose starter has been let go counts as given up.
struct StartRule {
  std::int16_t starter;
  std::int16_t readLimit;
  bool restoresMagneto;
};

StartRule RuleFor(std::int16_t engineType) {
  if (engineType == kJetEngineType) return {1, 60, false};
  return {4, 20, true};
}

}  // namespace

EngineStartSound::EngineStartSound(platform::AudioService& audio, platform::MessageBoxService& messageBoxes,
                                   const state::AircraftState& aircraft, const state::StartValues& start,
                                   simlink::EngineWriter& engineWriter)
    : audio_(audio), messageBoxes_(messageBoxes), aircraft_(aircraft), start_(start), engineWriter_(engineWriter) {}

SoundPlayer& EngineStartSound::Player() {
  if (!player_) player_ = std::make_unique<SoundPlayer>(audio_, messageBoxes_, start_.SoundDeviceId, start_.SimWindow);
  return *player_;
}

void EngineStartSound::StopSound(EngineSoundState& state, std::int32_t buffer) {
  Player().dxPlayStop(buffer);
  state.Playing = false;
  state.Counter = 0;
}

// Puts the magneto back where the start function found it. An engine that was
// started without the program's start functions has no saved position: its switch
// is the simulator's business, so nothing is written.
void EngineStartSound::RestoreMagneto(std::int16_t n) {
  const auto& saved = aircraft_.MagnetoBeforeStart[static_cast<std::size_t>(n)];
  if (saved) engineWriter_.Magneto(n, *saved);
}

void EngineStartSound::UpdateEngineStartSound(std::int16_t n) {
  if (n < 1 || n > kEngines) num::raise(num::ErrorCode::SubscriptOutOfRange);
  const auto engine = static_cast<std::size_t>(n);
  const state::AircraftState& aircraft = aircraft_;
  const state::EngineRecord& record = aircraft.EngineRecords[engine];
  const StartRule rule = RuleFor(aircraft.EngineType);
  EngineSoundState& sound = sounds_.StartSoundState[engine];
  std::int32_t& buffer = sounds_.EngineSoundBuffer[engine];

  if (!sound.Playing && record.StarterSwitch == rule.starter) {
    const state::StartValues& start = start_;
    const state::SoundParams& params = start.StartSoundParams.at(static_cast<std::size_t>(start.SoundParamIndex));
    buffer = Player().dxPlayLoop(start.CockpitFolder + "sound/" + params.FileName, params.Volume);
    Player().dxPlayPan(buffer, start.EnginePan[engine]);
    sound.Playing = true;
  }
  if (sound.Playing && record.Combustion == 1) {
    StopSound(sound, buffer);
    if (rule.restoresMagneto) RestoreMagneto(n);
  }
  if (sound.Counter > rule.readLimit && record.StarterSwitch != rule.starter) StopSound(sound, buffer);
  if (sound.Playing && record.Combustion == 0) sound.Counter = num::toInteger(sound.Counter + 1.0);
}

void EngineStartSound::EngineStartSoundStep(bool soundChecked, std::int16_t startEnabled, std::int16_t engineCount) {
  if (!soundChecked || startEnabled != 1) return;
  // Only engines 1 to 4 have records; a larger count from the simulator names
  // engines nothing is known of.
  const std::int16_t last = std::min<std::int16_t>(engineCount, kEngines);
  for (std::int16_t n = 1; n <= last; ++n) {
    try {
      UpdateEngineStartSound(n);
    } catch (const num::RuntimeError&) {
      // this engine's sound stays as it was; the next engine is looked at
    } catch (const SoundError&) {
    }
  }
}

void EngineStartSound::EngineStartSoundStep(bool soundChecked, std::int16_t engineCount) {
  const state::StartValues& start = start_;
  const auto index = static_cast<std::size_t>(start.SoundParamIndex);
  const std::int16_t enabled = index < start.StartSoundParams.size() ? start.StartSoundParams[index].Enabled : 0;
  EngineStartSoundStep(soundChecked, enabled, engineCount);
}

}  // namespace veltrim::sound
