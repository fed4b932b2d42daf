#include "StartupReads.h"

#include "BulkStateReads.h"

namespace veltrim::state {
namespace {

constexpr std::int32_t kOffsetStartMark = 0x033C;
constexpr std::int32_t kOffsetEngineCount = 0x0AEC;
constexpr std::int32_t kOffsetNotReady = 0x3364;

}  // namespace

void MarkClientStarted(simlink::ModuleLink& link) {
  // The link is open and nothing is queued, so the byte always queues; a failed
  // exchange ends the program inside the link.
  link.MustSucceed(link.WriteOffsetByte(kOffsetStartMark, 1, 1));
}

std::int16_t ReadEngineCount(simlink::ModuleLink& link) {
  link.ReadOffsetBytes(kOffsetEngineCount, 1);
  return link.SharedReadBuffer[1];
}

bool ReadSimulatorNotReady(simlink::ModuleLink& link) {
  link.ReadOffsetBytes(kOffsetNotReady, 1);
  return link.SharedReadBuffer[1] != 0;
}

std::int16_t ReadFlapIncrement(simlink::ModuleLink& link) {
  link.ReadOffsetBytes(kFlapIncrementOffset, 2);
  const auto increment = static_cast<std::int16_t>(link.SharedReadBuffer[2] * 256 + link.SharedReadBuffer[1]);
  return increment == 0 ? kDefaultFlapIncrement : increment;
}

}  // namespace veltrim::state
