#pragma once
// The bulk state reads: every request of one state read queued on the link and
// carried by one exchange, and the buffers that the FSUIPC reads land in.

#include <cstdint>
#include <vector>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"

namespace veltrim::state {

// Where the FSUIPC bulk read puts what it requests besides the link's
// SharedReadBuffer. Elements count from 1; element 0 is never filled. Every bulk
// read gives them their size before it queues its requests; elements that no
// request fills, and the bytes of a request that could not be queued, are zero.
struct BulkReadBuffers {
  std::vector<std::uint8_t> ConfiguredOffsetBytes;  // 1..4: the autopilot-heading offset
  std::vector<double> BlockDoubles;                 // 47: 0x2EB0, 48: 0x2EC0
  std::vector<std::int32_t> SwitchLongs;            // 1..4: 0x2EE0, battery, 0x2E80, 0x2E88
  std::vector<std::uint8_t> MiscBytes;              // 1, 2: 0x3BFA, 0x3BFB
  std::vector<std::uint8_t> Radio3100Bytes;         // 1..37: 0x3100..0x3124
  std::vector<std::uint8_t> AircraftPathBytes;      // 1..256: 0x3C00..0x3CFF
};

// The bulk reads: every request of one state read in one exchange. A failed
// exchange is fatal (reported through the link's failure handler).
void PeekAll(simlink::ModuleLink& link, BulkReadBuffers& buffers);
void PeekAllXPlane(simlink::ModuleLink& link, BulkReadBuffers& buffers, XPlaneSlots& slots);

// Snapshot layout shared by the bulk reads and the decoders.
inline constexpr std::uint32_t kSharedBlockOffset = 0x0264;
inline constexpr std::uint32_t kSharedBlockBytes = 4352;  // 0x0264..0x1363
inline constexpr std::uint32_t kApHeadingBytes = 4;
inline constexpr std::uint32_t kRadio3100Offset = 0x3100;
inline constexpr std::uint32_t kRadio3100Bytes = 37;
inline constexpr std::uint32_t kAircraftPathOffset = 0x3C00;
inline constexpr std::uint32_t kAircraftPathBytes = 256;
inline constexpr std::uint32_t kFlapIncrementOffset = 0x3BFA;
inline constexpr std::uint32_t kMiscBytes = 2;
inline constexpr std::uint32_t kAileronTrimOffset = 0x2EB0;
inline constexpr std::uint32_t kRudderTrimOffset = 0x2EC0;
inline constexpr std::size_t kAileronTrimElement = 47;
inline constexpr std::size_t kRudderTrimElement = 48;
// The trims are read in radians.
inline constexpr double kRadiansToDegrees = 57.295777918682;
inline constexpr std::size_t kFlightDirectorElement = 1;  // SwitchLongs
inline constexpr std::size_t kBatteryElement = 2;
inline constexpr std::size_t kAvionicsElement = 3;
inline constexpr std::size_t kAutofeatherElement = 4;

// One state read: the X-Plane decoder when the link serves X-Plane, else the
// FSUIPC decoder; each begins with its bulk read. A failed exchange ends the
// program. The engine start sound is the caller's to run after it.
void ReadSimulatorState(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft);

}  // namespace veltrim::state
