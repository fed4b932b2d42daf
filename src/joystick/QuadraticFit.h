#pragma once
// The least-squares parabola through a set of points, as the response-curve
// editor fits its second-degree curve.
#include <array>
#include <cstdint>
#include <span>

namespace veltrim::joystick {

// Coefficients of y = a·x² + b·x + c, each rounded to 8 decimals.
struct QuadraticCoefficients {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

// Fits the parabola through the points (x[i], y[i]) in single precision; with three
// points it passes through all of them, up to that precision. Both spans hold the
// same number of points (Invalid procedure call otherwise). Points with fewer than
// three different x values have no single parabola: they raise Division by zero,
// whatever single-precision rounding would have made of the sums.
QuadraticCoefficients FitQuadraticCurve(std::span<const std::int32_t> x, std::span<const std::int32_t> y);

// Whether the x values hold at least three different numbers.
bool HasThreeDistinctX(std::span<const std::int32_t> x);

}  // namespace veltrim::joystick
