/*
 * Covers number and text helpers from base and platform with tables of inputs and expected
 * outputs: rounding to decimals, Fahrenheit to Celsius, packed-digit decoding and splitting off
 * the last digit. GetDecimalSeparator is checked under different LC_ALL values. ScopedVariable
 * sets an environment variable for one scope and restores or removes it on destruction, so the
 * locale tests leave the environment as they found it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "platform/FileChecks.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::base {
namespace {

// Every row matches scaling by ten to the n, adding 0.5 and cutting toward zero: -1.27 at n=1
// gives -12.7 + 0.5 = -12.2, cut to -12, so -1.2; 125 at n=-1 gives 12.5 + 0.5 = 13, so 130.
TEST(RoundToDecimals, HalvesUpForPositivesNegativesCutTowardZero) {
  const struct {
    float x;
    std::int16_t n;
    float result;
  } cases[] = {
      {1.25f, 1, 1.3f},       {-1.27f, 1, -1.2f},     {1.24f, 1, 1.2f},   {-1.25f, 1, -1.2f},
      {2.5f, 0, 3.0f},        {-2.5f, 0, -2.0f},      {0.125f, 2, 0.13f}, {125.0f, -1, 130.0f},
      {1249.0f, -2, 1200.0f}, {1250.0f, -2, 1300.0f}, {7.0f, 0, 7.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToDecimals(c.x, c.n), c.result) << c.x << " to " << c.n;
  }
  EXPECT_THROW(RoundToDecimals(3e38f, 1), num::RuntimeError);  // the scaled value is no single
}

TEST(FahrenheitToCelsius, WholeDegreesCutTowardZero) {
  const std::pair<float, float> cases[] = {
      {100.0f, 37.0f}, {0.0f, -17.0f}, {32.0f, 0.0f}, {33.7f, 0.0f}, {30.5f, 0.0f}, {212.0f, 100.0f},
  };
  for (const auto& [f, c] : cases) EXPECT_EQ(FahrenheitToCelsius(f), c) << f;
}

TEST(BcdToDecimal, ReadsTwoPackedDigits) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {
      {0x27, 27}, {0x00, 0}, {0x09, 9}, {0x10, 10}, {0x99, 99}, {0x45, 45},
  };
  for (const auto& [bcd, value] : cases) EXPECT_EQ(BcdToDecimal(bcd), value) << bcd;
  // Every 16-bit value, digits or not, negative ones too, as the formula in reals gives it.
  for (int a = -32768; a <= 32767; ++a) {
    // Covers negative inputs too: for a = -1, floor(-0.0625) is -1, giving -10 plus (a & 15) = 15,
    // so 5.
    ASSERT_EQ(BcdToDecimal(static_cast<std::int16_t>(a)), std::floor(a / 16.0) * 10 + (a & 15)) << a;
  }
}

// The split follows floor division: -15 = -2 * 10 + 5, and INT32_MIN = -214748365 * 10 + 2, so the
// last digit is never negative.
TEST(SplitLastDigit, LastDigitAndTheRest) {
  const struct {
    std::int32_t a, last, rest;
  } cases[] = {
      {123, 3, 12},
      {7, 7, 0},
      {0, 0, 0},
      {-15, 5, -2},
      {std::numeric_limits<std::int32_t>::min(), 2, -214748365},
      {std::numeric_limits<std::int32_t>::max(), 7, 214748364},
  };
  for (const auto& c : cases) {
    std::int32_t last = -1;
    std::int32_t rest = -1;
    SplitLastDigit(c.a, last, rest);
    EXPECT_EQ(last, c.last) << c.a;
    EXPECT_EQ(rest, c.rest) << c.a;
  }
}

// An environment variable set for one test, the previous value put back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    // The previous value is copied before setenv overwrites it, because the pointer getenv
    // returned may not stay valid after that.
    if (const char* previous = std::getenv(name)) previous_ = previous;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted so that only one destructor restores the variable.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// The separator follows the user's LC_NUMERIC as it is when asked: a German
// locale (compiled into a private folder, so none need be installed) gives ",",
// C gives "." again.
TEST(GetDecimalSeparator, IsTheUserLocalesSeparatorWhenAsked) {
  test::TempFolder folder;
  // The German locale is compiled into the temporary folder with a 60-second limit; LOCPATH below
  // makes lookups find it there.
  const std::string compile =
      "timeout 60 localedef -i de_DE -f UTF-8 " + folder.file("de_DE.UTF-8") + " >/dev/null 2>&1";
  // If compilation fails, the test is skipped rather than failed.
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE locale source is missing";
  ScopedVariable path("LOCPATH", folder.path());
  {
    ScopedVariable german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(platform::GetDecimalSeparator(), ",");
  }
  ScopedVariable c("LC_ALL", "C");
  EXPECT_EQ(platform::GetDecimalSeparator(), ".");
}

TEST(GetDecimalSeparator, IsAPointWhenTheLocaleCannotBeRead) {
  // A locale name that cannot be loaded still gives ".".
  ScopedVariable unknown("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(platform::GetDecimalSeparator(), ".");
}

}  // namespace
}  // namespace veltrim::base
