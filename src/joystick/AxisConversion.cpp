/*
 * Turns a stick axis position into the value of the function assigned to it. AxisToValue chooses a
 * formula by function code, mostly scaling r, the position as a fraction of kAxisFullScale, and
 * rounding. The Snap helpers round tuning values down to the steps their displays use.
 */
#include "joystick/AxisConversion.h"

#include "base/NumericRules.h"

namespace veltrim::joystick {
namespace {

// Positions are measured from this centre where a function reads deflection, not travel.
constexpr double kCentre = 16383.0;

// Narrowing to float keeps the Snap helpers' comparisons in single precision.
double rounded(double value) { return static_cast<double>(num::toLong(value)); }
float single(double value) { return static_cast<float>(value); }

bool within(std::int16_t code, std::int16_t low, std::int16_t high) { return code >= low && code <= high; }
bool oneOf(std::int16_t code, std::initializer_list<std::int16_t> codes) {
  for (const std::int16_t c : codes) {
    if (c == code) return true;
  }
  return false;
}

// Even courses only; the top of the travel wraps round past 360.
double vorCourse(double r) {
  double course = rounded(r * 370.0);
  if (num::modulo(course, 2) != 0) course += 1.0;
  if (course > 360.0) course -= 360.0;
  return course;
}

// Thousands of feet per minute, climbing at the bottom of the travel.
double verticalSpeed(float v, double range) { return num::intPart((kCentre - v) / kAxisFullScale * range) * 100.0; }

}  // namespace

std::optional<double> AxisToValue(std::int16_t function, float v) {
  const double r = static_cast<double>(v) / kAxisFullScale;
  const auto f = function;
  if (f == 0) return rounded(r * 360.0);
  if (within(f, 1, 4)) return rounded(r * 9.0);
  if (f == 5 || f == 108) return rounded(r * 100.0 + 950.0);
  if (f == 6) return SnapToHalf(single(r * 65.0)) * 1000.0;
  if (f == 7) return SnapToHalf(single(r * 40.0)) * 1000.0;
  if (f == 8) return r * 360.0;
  if (f == 9) return r * 2.0;
  if (f == 10) return rounded(r * 500.0);
  if (f == 11) return verticalSpeed(v, 140.0);
  if (f == 12) return verticalSpeed(v, 70.0);
  if (oneOf(f, {13, 14, 16})) return kCentre - v;
  if (f == 15) return v - kCentre;
  // Positions at or below 2000 give 0, a dead zone at the bottom of the travel.
  if (within(f, 17, 19)) return v > 2000.0f ? static_cast<double>(v) : 0.0;
  if (oneOf(f, {20, 64, 66, 68})) return rounded(r * 18.0) + 118.0;
  if (oneOf(f, {21, 65, 67, 69})) return SnapComFraction(single(r * 0.975));
  if (f == 23) return rounded(r * 7.0);
  if (within(f, 24, 28)) return rounded(r * 2.0);
  if (within(f, 29, 33)) return rounded(r * 4.0 - 0.5);
  if (within(f, 34, 38) || within(f, 43, 47) || within(f, 49, 53)) return rounded(r * 100.0);
  if (oneOf(f, {39, 41, 70, 72})) return rounded(r * 9.0) + 108.0;
  if (oneOf(f, {40, 42, 71, 73})) return SnapNavFraction(single(r * 0.999));
  if (f == 48) return rounded(static_cast<double>(v) / 2.0);
  if (within(f, 54, 58)) return rounded(r * 125.0 - 25.0);
  if (f == 59 || f == 60) return vorCourse(r);
  if (f == 61) return 0.0;
  if (f == 62 || f == 63) return rounded(r * 4.0) + 1.0;
  if (f == 86) return (v - kCentre) * 500.0 / kAxisFullScale;
  if (f == 87 || f == 88) return (v - kCentre) * 20.0 / kAxisFullScale;
  if (f == 107) return (v - kCentre) * 80.0 / kAxisFullScale;
  if (f == 109) return rounded(r * 1000.0);
  // A code with no formula gives no value at all, not zero.
  return std::nullopt;  // flaps (22) and the codes that come only from the server
}

// 12.3 gives 12 and 12.7 gives 12.5; an exact half such as 32.5 snaps down to 32, so function 6 at
// r = 0.5 gives 32000.
double SnapToHalf(float x) {
  const double whole = num::intPart(x);
  return single(x - whole) <= 0.5f ? whole : whole + 0.5;
}

// 0.37 gives 3.7 tenths, whose rest of 0.7 lifts 3 to 3.5, so 0.035 is returned.
double SnapNavFraction(float x) {
  const float tenths = single(static_cast<double>(x) * 10.0);
  const double whole = num::intPart(tenths);
  const float rest = single(tenths - whole);
  return (rest <= 0.5f ? whole : whole + 0.5) / 10.0;
}

// With 4.8 tenths the rest of 0.8 gives 0.474; a rest of 0.6 gives 0.045, 0.3 gives 0.0424, and
// 0.2 gives 0.04.
double SnapComFraction(float x) {
  const float tenths = single(static_cast<double>(x) * 10.0);
  const double whole = num::intPart(tenths);
  const float rest = single(tenths - whole);
  if (rest > 0.75f) return (whole + 0.74) / 10.0;
  if (rest > 0.5f) return (whole + 0.5) / 10.0;
  if (rest > 0.25f) return (whole + 0.24) / 10.0;
  return whole / 10.0;
}

}  // namespace veltrim::joystick
