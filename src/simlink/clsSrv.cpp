/*
 * Writes flight controls, brakes, trims, fuel selection and the aircraft's position and speed to
 * the simulator. Control setters send their value straight to a fixed offset. Position setters go
 * through kPositionFields, which pairs each field's offset with the encoding that turns degrees,
 * feet or speed into the simulator's units. BatchWrite queues the same encodings for server
 * commands rather than writing each at once, handling the all-throttles command and the eight
 * position commands 1200 to 1207.
 */
#include "simlink/clsSrv.h"

#include <array>

#include "frame/NumericRules.h"
#include "simlink/OffsetWrites.h"
#include "simlink/WriterInstance.h"
#include "simlink/clsEng.h"

namespace veltrim::simlink {
namespace {

constexpr double kFullTurn = 4294967296.0;  // 2^32 units per 360 degrees
// Latitude fields use 10001750 units per 90 degrees: 45 degrees gives 5000875.
constexpr double kQuarterMeridian = 10001750.0;
constexpr double kFeetPerMetre = 3.28115;

// Angles as the signed 32-bit fraction of a turn.
double AngleField(float degrees) { return degrees / 360.0 * kFullTurn; }

double LatitudeField(float degrees) { return degrees / 90.0 * kQuarterMeridian; }
// Altitude is written in metres: 3281.15 feet gives 1000.
double AltitudeField(float feet) { return feet / kFeetPerMetre; }

// A heading of 180 or more is first taken as the negative angle it equals, so the
// whole of 0 to 360 fits the signed field.
double HeadingField(float degrees) {
  // A heading of 270 becomes -90, which gives -1073741824 units.
  const float heading = degrees >= 180.0f ? num::toSingle(degrees - 360.0) : degrees;
  return AngleField(heading);
}

// Speed is sent with 128 units per unit of value: 10 gives 1280.
double SpeedField(float value) { return value * 128.0; }
double GroundField(float value) { return value; }

struct PositionField {
  std::int32_t offset;
  double (*encode)(float);
};

// In server command order, 1200 to 1207.
constexpr std::array<PositionField, 8> kPositionFields{{
    {0x0564, LatitudeField},
    {0x056C, AngleField},
    {0x0574, AltitudeField},
    {0x0580, HeadingField},
    {0x0578, AngleField},
    {0x057C, AngleField},
    {0x0558, SpeedField},
    {0x055C, GroundField},
}};

// Indexes into kPositionFields; the order must match the table's, so kHdg is entry 3 even though
// its offset lies after the pitch and bank offsets.
enum PositionIndex { kLat, kLon, kAlt, kHdg, kPch, kBnk, kXSpd, kXGnd };

constexpr std::int16_t kAllThrottlesCommand = 1049;
constexpr std::int16_t kFirstPositionCommand = 1200;

void WritePosition(PositionIndex index, float value) {
  const PositionField& field = kPositionFields[index];
  WriteLongField(field.offset, field.encode(value));
}

constexpr std::int32_t kLeftBrake = 0x0BC4;
constexpr std::int32_t kRightBrake = 0x0BC6;
constexpr std::int32_t kFuelSelector = 0x0AF8;

}  // namespace

void clsSrv::ElevatorPosition(float value) { WriteLowWordField(0x0BB2, value); }
void clsSrv::AileronPosition(float value) { WriteLowWordField(0x0BB6, value); }
void clsSrv::RudderPosition(float value) { WriteLowWordField(0x0BBA, value); }
void clsSrv::TrimPosition(float /*value*/) {}
void clsSrv::AileronTrim(float value) { WriteDoubleField(0x2EB0, value); }
void clsSrv::RudderTrim(float value) { WriteDoubleField(0x2EC0, value); }
void clsSrv::ApplyLeftBrake(float value) { WriteIntegerField(kLeftBrake, value); }
void clsSrv::ApplyRightBrake(float value) { WriteIntegerField(kRightBrake, value); }

// Both brakes get the same value, left first, in two separate writes.
void clsSrv::ApplyBrakes(float value) {
  WriteIntegerField(kLeftBrake, value);
  WriteIntegerField(kRightBrake, value);
}

void clsSrv::ApplyParkingBrake(float value) { WriteIntegerField(0x0BC8, value); }
void clsSrv::ArmSpoiler(float value) { WriteByteField(0x0BCC, value); }
void clsSrv::SpoilerPosition(float value) { WriteIntegerField(0x0BD0, value); }
void clsSrv::FlapPosition(float value) { WriteIntegerField(0x0BDC, value); }
void clsSrv::GearPosition(float value) { WriteIntegerField(0x0BE8, value); }
void clsSrv::TankSelector(float value) { WriteByteField(kFuelSelector, value); }
void clsSrv::Crossfeed(float value) { WriteByteField(kFuelSelector, value); }
void clsSrv::PropSync(float value) { WriteIntegerField(0x2EC8, value); }

void clsSrv::acLat(float value) { WritePosition(kLat, value); }
void clsSrv::acLon(float value) { WritePosition(kLon, value); }
void clsSrv::acAlt(float value) { WritePosition(kAlt, value); }
void clsSrv::acHdg(float value) { WritePosition(kHdg, value); }
void clsSrv::acXSpd(float value) { WritePosition(kXSpd, value); }
void clsSrv::acXGnd(float value) { WritePosition(kXGnd, value); }
void clsSrv::acPch(float value) { WritePosition(kPch, value); }
void clsSrv::acBnk(float value) { WritePosition(kBnk, value); }
void clsSrv::acSlew(float value) { WriteLongField(0x05DC, value); }

void clsSrv::BatchWrite(std::int16_t id, float value) {
  // Command 1049 queues a 2-byte throttle word for every engine block EnginesToWrite allows, then
  // stops.
  if (id == kAllThrottlesCommand) {
    for (int index = 0; index < clsEng::EnginesToWrite(); ++index)
      QueueLongField(clsEng::EngineOffset(clsEng::kThrottleOffset, index), 2, clsEng::ThrottleWord(value));
    return;
  }
  // Command 1200 is position 0 (latitude) and 1207 is 7 (ground); any other id outside 1200 to
  // 1207 queues nothing.
  const int position = id - kFirstPositionCommand;
  if (position < 0 || position >= static_cast<int>(kPositionFields.size())) return;
  const PositionField& field = kPositionFields[static_cast<std::size_t>(position)];
  // Position values are queued as 4-byte fields.
  QueueLongField(field.offset, 4, field.encode(value));
}

// ReleaseControlsWriter drops the shared writer; the next ControlsWriter call builds a fresh one.
clsSrv& ControlsWriter() { return WriterInstance<clsSrv>(); }
void ReleaseControlsWriter() { ReleaseWriterInstance<clsSrv>(); }

}  // namespace veltrim::simlink
