/*
 * Fits y = a·x² + b·x + c from centred sums of the normal equations. sumPoints accumulates raw
 * power sums, FitQuadraticCurve centres them, solves for a by Cramer's rule, then gets b and c by
 * back-substitution, rounding each intermediate to single precision. The three-distinct-x check
 * runs before any arithmetic, so degenerate points raise whatever the rounding would give.
 */
#include "joystick/QuadraticFit.h"

#include <algorithm>
#include <vector>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"

namespace veltrim::joystick {
namespace {

constexpr std::int16_t kCoefficientDecimals = 8;

// The sums of the fit, each rounded to single precision after every addition.
struct PointSums {
  float x = 0, y = 0, x2 = 0, x3 = 0, x4 = 0, xy = 0, x2y = 0;
};

// The addition is done in double and only the running total is rounded, so the order of the points
// can change the sums.
float addSingle(float sum, double term) { return num::toSingle(static_cast<double>(sum) + term); }

PointSums sumPoints(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  PointSums sums;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double xi = x[i];
    const double yi = y[i];
    sums.x = addSingle(sums.x, xi);
    sums.y = addSingle(sums.y, yi);
    sums.x2 = addSingle(sums.x2, xi * xi);
    sums.x3 = addSingle(sums.x3, xi * xi * xi);
    sums.x4 = addSingle(sums.x4, xi * xi * xi * xi);
    sums.xy = addSingle(sums.xy, xi * yi);
    sums.x2y = addSingle(sums.x2y, xi * xi * yi);
  }
  return sums;
}

float single(double value) { return num::toSingle(value); }

}  // namespace

bool HasThreeDistinctX(std::span<const std::int32_t> x) {
  // Sorting a copy leaves the caller's span untouched; {1, 1, 2, 2} has two distinct values and
  // fails however many points there are.
  std::vector<std::int32_t> values(x.begin(), x.end());
  std::sort(values.begin(), values.end());
  return std::unique(values.begin(), values.end()) - values.begin() >= 3;
}

QuadraticCoefficients FitQuadraticCurve(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  if (x.size() != y.size()) num::raise(num::ErrorCode::InvalidProcedureCall);
  if (!HasThreeDistinctX(x)) num::raise(num::ErrorCode::DivisionByZero);

  const PointSums s = sumPoints(x, y);
  const double n = static_cast<double>(x.size());
  // Sxx = Σx² − (Σx)² / n; the four lines below centre the other sums the same way.
  const float sxx = single(s.x2 - static_cast<double>(s.x) * s.x / n);
  const float sxy = single(s.xy - static_cast<double>(s.x) * s.y / n);
  const float sx3 = single(s.x3 - static_cast<double>(s.x2) * s.x / n);
  const float sx2y = single(s.x2y - static_cast<double>(s.x2) * s.y / n);
  const float sx4 = single(s.x4 - static_cast<double>(s.x2) * s.x2 / n);

  // a = (Sx3·Sxy − Sx2y·Sxx) / (Sx3² − Sxx·Sx4); b and c then follow from a.
  const float a = single(num::divide(static_cast<double>(sx3) * sxy - static_cast<double>(sx2y) * sxx,
                                     static_cast<double>(sx3) * sx3 - static_cast<double>(sxx) * sx4));
  const float b = single(num::divide(sxy - static_cast<double>(sx3) * a, sxx));
  const float c = single((s.y - static_cast<double>(a) * s.x2 - static_cast<double>(b) * s.x) / n);

  // After the single-precision rounding each coefficient is rounded again to kCoefficientDecimals
  // decimals.
  return {base::RoundToDecimals(a, kCoefficientDecimals), base::RoundToDecimals(b, kCoefficientDecimals),
          base::RoundToDecimals(c, kCoefficientDecimals)};
}

}  // namespace veltrim::joystick
