#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "joystick/AxisConversion.h"

namespace veltrim::joystick {
namespace {

struct ConversionCase {
  std::int16_t function;
  float v;
  std::optional<double> expected;
};

TEST(AxisConversionTest, ValuesAtTheEdgesOfEachRow) {
  const std::vector<ConversionCase> cases = {
      {0, 32767, 360},
      {3, 32767, 9},
      {5, 0, 950},
      {108, 32767, 1050},
      // 500-ft steps: the upper half of each 1000 ft gives its 500.
      {6, 32767 * 12.6f / 65.0f, 12500},
      {6, 32767 * 12.4f / 65.0f, 12000},
      {7, 32767, 40000},
      {8, 16383.5f, 180},
      {9, 32767, 2},
      {10, 32767, 500},
      // Vertical speed: climbing at the bottom of the travel, 0 in the middle.
      {11, 0, 6900},
      {11, 16383, 0},
      {11, 32767, -7100},
      {12, 16383, 0},
      {12, 32767, -3600},
      {13, 0, 16383},
      {13, 16383, 0},
      {14, 16383, 0},
      {16, 32767, -16384},
      {15, 16383, 0},
      {15, 32767, 16384},
      // Brakes have a dead band up to 2000.
      {17, 2000, 0},
      {17, 2001, 2001},
      {19, 32767, 32767},
      {20, 0, 118},
      {20, 32767, 136},
      {21, 32767, 0.95},
      {21, 0, 0},
      {23, 32767, 7},
      {28, 32767, 2},
      {29, 0, 0},      // -0.5 rounds to even
      {29, 32767, 4},  // 3.5 rounds to even
      {34, 32767, 100},
      {39, 32767, 117},
      {40, 32767, 0.95},
      {45, 16383.5f, 50},
      {48, 32767, 16384},  // 16383.5 rounds to even
      {49, 32767, 100},
      {53, 0, 0},
      {54, 0, -25},
      {58, 32767, 100},
      // VOR courses are even; the top of the travel wraps round.
      {59, 32767, 10},
      {60, 32767 * 181.0f / 370.0f, 182},
      {61, 20000, 0},
      {62, 0, 1},
      {63, 32767, 5},
      {86, 16383, 0},
      {87, 32767, 20.0 * 16384 / 32767},
      {88, 0, -20.0 * 16383 / 32767},
      {107, 32767, 80.0 * 16384 / 32767},
      {109, 32767, 1000},
      // No conversion: flaps and the codes only the server sends.
      {22, 20000, std::nullopt},
      {74, 20000, std::nullopt},
      {89, 20000, std::nullopt},
      {106, 20000, std::nullopt},
      {110, 20000, std::nullopt},
      {-1, 20000, std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "function " << c.function << ", v " << c.v);
    const std::optional<double> value = AxisToValue(c.function, c.v);
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
      EXPECT_NEAR(*value, *c.expected, 1e-9);
    }
  }
}

TEST(AxisConversionTest, RadioFractionsComeInChannelSteps) {
  // COM: .x00, .x24, .x50, .x74 of each tenth; NAV: .x0 and .x5.
  EXPECT_NEAR(SnapComFraction(0.43f), 0.424, 1e-9);
  EXPECT_NEAR(SnapComFraction(0.45f), 0.424, 1e-9);
  EXPECT_NEAR(SnapComFraction(0.47f), 0.45, 1e-9);
  EXPECT_NEAR(SnapComFraction(0.48f), 0.474, 1e-9);
  EXPECT_NEAR(SnapComFraction(0.41f), 0.4, 1e-9);
  EXPECT_NEAR(SnapNavFraction(0.43f), 0.4, 1e-9);
  EXPECT_NEAR(SnapNavFraction(0.47f), 0.45, 1e-9);
  EXPECT_DOUBLE_EQ(SnapToHalf(12.5f), 12.0);
  EXPECT_DOUBLE_EQ(SnapToHalf(12.51f), 12.5);
  EXPECT_DOUBLE_EQ(SnapToHalf(-0.25f), -0.5);
}

}  // namespace
}  // namespace veltrim::joystick
