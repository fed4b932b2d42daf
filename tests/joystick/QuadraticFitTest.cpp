#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/NumericRules.h"
#include "joystick/QuadraticFit.h"

namespace veltrim::joystick {
namespace {

using Points = std::vector<std::int32_t>;

double valueAt(const QuadraticCoefficients& fit, double x) { return fit.a * x * x + fit.b * x + fit.c; }

TEST(QuadraticFitTest, CurveEditorPointsGiveTheirParabola) {
  // The editor's points (0, 0), (50, 25), (100, 100): y = 0.01 x^2.
  const QuadraticCoefficients fit = FitQuadraticCurve(Points{0, 50, 100}, Points{0, 25, 100});
  EXPECT_NEAR(fit.a, 0.01, 1e-7);
  EXPECT_NEAR(fit.b, 0.0, 1e-5);
  EXPECT_NEAR(fit.c, 0.0, 1e-4);
}

TEST(QuadraticFitTest, ThreePointsLieOnTheFittedParabola) {
  const std::vector<std::pair<Points, Points>> cases = {
      {{0, 40, 100}, {10, 30, 90}},
      {{0, 33, 100}, {100, 0, 100}},
      // Plot units, as the editor fits its drawing: large x, y falling with x.
      {{350, 2200, 4050}, {4050, 3125, 350}},
      {{350, 1460, 4050}, {3680, 2940, 350}},
  };
  for (const auto& [x, y] : cases) {
    const QuadraticCoefficients fit = FitQuadraticCurve(x, y);
    for (std::size_t i = 0; i < x.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "point " << x[i] << ", " << y[i]);
      // Single precision: a few units in the last place of the largest term.
      EXPECT_NEAR(valueAt(fit, x[i]), y[i], 1e-5 * (1 + static_cast<double>(x[i]) * x[i] * std::abs(fit.a) + y[i]));
    }
  }
}

TEST(QuadraticFitTest, MorePointsGiveTheLeastSquaresParabola) {
  // Points of y = 2x^2 - 3x + 1; then points scattered around y = x^2, two at
  // each x, whose best parabola goes through the mean of each pair.
  const QuadraticCoefficients exact = FitQuadraticCurve(Points{-2, -1, 0, 1, 2}, Points{15, 6, 1, 0, 3});
  EXPECT_NEAR(exact.a, 2, 1e-5);
  EXPECT_NEAR(exact.b, -3, 1e-5);
  EXPECT_NEAR(exact.c, 1, 1e-5);
  const QuadraticCoefficients scatter = FitQuadraticCurve(Points{-1, -1, 0, 0, 1, 1}, Points{2, 0, 2, -2, 0, 2});
  EXPECT_NEAR(scatter.a, 1, 1e-5);
  EXPECT_NEAR(scatter.b, 0, 1e-5);
  EXPECT_NEAR(scatter.c, 0, 1e-5);
}

TEST(QuadraticFitTest, PointsWithoutThreeDifferentXAreRefused) {
  for (const Points& x : {Points{0, 50, 50}, Points{100, 100, 100}, Points{0, 0, 100, 100}, Points{0, 100}}) {
    EXPECT_FALSE(HasThreeDistinctX(x));
    try {
      FitQuadraticCurve(x, Points(x.size(), 10));
      ADD_FAILURE() << "no error for " << x.size() << " points";
    } catch (const num::RuntimeError& error) {
      EXPECT_EQ(error.code(), num::ErrorCode::DivisionByZero);
    }
  }
  EXPECT_TRUE(HasThreeDistinctX(Points{0, 0, 50, 100}));
  EXPECT_THROW(FitQuadraticCurve(Points{0, 50, 100}, Points{0, 25}), num::RuntimeError);
}

}  // namespace
}  // namespace veltrim::joystick
