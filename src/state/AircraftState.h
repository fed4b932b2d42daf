#pragma once
// The aircraft state model: what the state reads decode from the simulator and
// what the control functions, the tracking cycle and the engine start sound read.
// One instance for the program, reached through Aircraft().

#include <array>
#include <cstdint>
#include <string>

namespace veltrim::state {

struct EngineRecord {
  std::int16_t StarterSwitch = 0;
  std::int16_t Combustion = 0;
  std::int16_t AntiIceSwitch = 0;
};

struct NavRecord {
  std::int16_t Obs = 0;
};

inline constexpr std::int16_t kModernSimVersion = 2;

struct AircraftState {
  // Start-up values of the simulator.
  std::int16_t SimVersion = 0;
  std::int16_t ModernSimVersion = kModernSimVersion;
  std::int16_t EngineCount = 0;
  std::int16_t FlapIncrement = 0;

  std::array<EngineRecord, 5> EngineRecords{};  // 1..4 used; 0 stays empty
  std::array<NavRecord, 3> NavRecords{};        // 1 NAV1, 2 NAV2; 0 stays empty
};

AircraftState& Aircraft();

}  // namespace veltrim::state
