/*
 * Pins down the numeric rules in veltrim::num: rounding conversions to byte, integer, long, long
 * long and single, which raise RuntimeError with Overflow; floor versus truncation; division,
 * integer division and modulo; formatting of singles and doubles with a given decimal separator;
 * validating and parsing regional number text; leadingNumber; and log10Single. convertOrOverflow
 * turns an Overflow error into nullopt, so each table lists out-of-range inputs beside valid ones.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/NumericRules.h"

namespace veltrim::num {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Calls convert and widens the result to double. A RuntimeError is checked to carry Overflow and
// becomes nullopt; any other exception escapes and fails the test.
template <typename Convert>
std::optional<double> convertOrOverflow(Convert convert, double value) {
  try {
    return static_cast<double>(convert(value));
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), ErrorCode::Overflow) << value;
    return std::nullopt;
  }
}

// An empty optional in a column means that conversion must overflow.
struct IntegerCase {
  double value;
  std::optional<double> byte, integer, longValue;
};

// Rounding happens before the range check, half to even: 255.4 fits a byte, but 255.5 rounds to
// 256 and overflows. -0.5 rounds to 0 and fits, while -0.6 rounds to -1 and does not.
// 0.49999999999999994 plus 0.5 is exactly 1.0 in double arithmetic, so the expected 0 rules out
// floor(x + 0.5).
TEST(IntegerFields, RoundHalfToEvenAndOverflowAfterRounding) {
  const std::optional<double> over;
  const IntegerCase cases[] = {
      {2.5, 2, 2, 2},
      {3.5, 4, 4, 4},
      {-2.5, over, -2, -2},
      {-0.5, 0, 0, 0},
      {0.49999999999999994, 0, 0, 0},
      {1.5000000000000002, 2, 2, 2},
      {255.4, 255, 255, 255},
      {255.5, over, 256, 256},
      {-0.6, over, -1, -1},
      {32767.5, over, over, 32768},
      {32766.5, over, 32766, 32766},
      {-32768.5, over, -32768, -32768},
      {-32769.5, over, over, -32770},
      {2147483647.4, over, over, 2147483647},
      {2147483647.5, over, over, over},
      {-2147483648.5, over, over, -2147483648.0},
      {kNaN, over, over, over},
      {kInf, over, over, over},
      {-kInf, over, over, over},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertOrOverflow(toByte, c.value), c.byte) << c.value;
    EXPECT_EQ(convertOrOverflow(toInteger, c.value), c.integer) << c.value;
    EXPECT_EQ(convertOrOverflow(toLong, c.value), c.longValue) << c.value;
  }
}

TEST(IntegerFields, SixtyFourBitRangeEnds) {
  // -2^63 is exactly representable and fits, while 2^63 lies just outside the 64-bit range.
  EXPECT_EQ(toLongLong(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(toLongLong(4503599627370497.5), 4503599627370498);  // tie to even near 2^52
  EXPECT_EQ(convertOrOverflow(toLongLong, 9223372036854775808.0), std::nullopt);
  EXPECT_EQ(convertOrOverflow(toLongLong, kNaN), std::nullopt);
}

TEST(Errors, CarryTheirDescriptions) {
  const std::pair<ErrorCode, std::string> cases[] = {
      {ErrorCode::Overflow, "Overflow"},
      {ErrorCode::TypeMismatch, "Type mismatch"},
      {ErrorCode::DivisionByZero, "Division by zero"},
      {ErrorCode::SubscriptOutOfRange, "Subscript out of range"},
      {ErrorCode::InvalidProcedureCall, "Invalid procedure call or argument"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(RuntimeError(code).description(), text);
    EXPECT_EQ(describe(code), text);
  }
}

// Float spacing next to FLT_MAX is 2^104. Adding 2^102 is a quarter step and rounds down, while
// 2^103 is exactly half a step, where ties to even would go past FLT_MAX; that is reported as
// overflow. Values too small for a float become 0 without an error.
TEST(Single, OverflowOnlyBeyondTheFloatRange) {
  EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
  EXPECT_EQ(toSingle(-static_cast<double>(FLT_MAX)), -FLT_MAX);
  // Just under half a step above FLT_MAX still rounds down to it.
  EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX) + std::ldexp(1.0, 102)), FLT_MAX);
  EXPECT_EQ(convertOrOverflow(toSingle, static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103)), std::nullopt);
  EXPECT_EQ(convertOrOverflow(toSingle, -1e39), std::nullopt);
  EXPECT_EQ(toSingle(1e-50), 0.0f);
  EXPECT_EQ(toSingle(182.0444), 182.0444f);
}

// intPart floors and fix truncates, so they differ only on negative non-integers: -0.5 gives -1
// and 0.
TEST(IntAndFix, FloorVersusTowardZero) {
  const struct {
    double value, intPart, fix;
  } cases[] = {{2.7, 2, 2}, {-2.7, -3, -2}, {-2.0, -2, -2}, {0.5, 0, 0}, {-0.5, -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(intPart(c.value), c.intPart) << c.value;
    EXPECT_EQ(fix(c.value), c.fix) << c.value;
  }
}

TEST(Division, ZeroDivisorAndOverflow) {
  EXPECT_EQ(divide(7, 2), 3.5);
  // Zero divided by zero also raises DivisionByZero instead of giving NaN, and so does a negative
  // zero divisor.
  for (const auto& [a, b] : {std::pair{1.0, 0.0}, {0.0, 0.0}, {-1.0, -0.0}}) {
    try {
      divide(a, b);
      ADD_FAILURE() << a << " / " << b;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), ErrorCode::DivisionByZero);
    }
  }
  // 1e308 / 1e-10 would be 1e318, beyond the double range, so it fails.
  EXPECT_THROW(divide(1e308, 1e-10), RuntimeError);
}

TEST(Division, IntegerQuotientAndRemainderRoundTheirOperandsFirst) {
  EXPECT_EQ(integerDivide(7, 2), 3);
  EXPECT_EQ(integerDivide(-7, 2), -3);
  EXPECT_EQ(integerDivide(7.5, 2.5), 4);  // 8 \ 2
  EXPECT_EQ(modulo(-7, 2), -1);
  EXPECT_EQ(modulo(7, -2), 1);
  EXPECT_EQ(modulo(-2147483648.0, -1), 0);
  try {
    integerDivide(5, 0.4);  // 0.4 rounds to 0
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), ErrorCode::DivisionByZero);
  }
  EXPECT_THROW(modulo(5, 0.5), RuntimeError);  // 0.5 rounds to 0 as well
  EXPECT_THROW(integerDivide(-2147483648.0, -1), RuntimeError);
}

// Seven significant digits with trailing zeros dropped; the exponent form starts at 1e7 and below
// 1e-4, with a sign and at least two exponent digits. 9.9999999f rounds to seven digits as 10, and
// -0 prints "0".
TEST(NumberText, SinglesKeepSevenDigitsAndSwitchToExponentFromTenMillion) {
  constexpr std::string_view dot = ".";
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {182.0444f, "182.0444"},
      {1.0f / 3.0f, "0.3333333"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {100.0f, "100"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1E+07"},
      {16777216.0f, "1.677722E+07"},
      {123456789.0f, "1.234568E+08"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {-0.000012345f, "-1.2345E-05"},
      {9.9999999f, "10"},
      {3e38f, "3E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSingle(c.value, dot), c.text) << c.text;
}

// Fifteen significant digits: 0.1f widened to double shows its float error as 0.100000001490116,
// and 1e15 is the first value in exponent form.
TEST(NumberText, DoublesKeepFifteenDigitsAndSwitchToExponentFromE15) {
  constexpr std::string_view dot = ".";
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {182.0444, "182.0444"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {1e100, "1E+100"},
      {-1.5e-7, "-1.5E-07"},
      {0.0001, "0.0001"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDouble(c.value, dot), c.text) << c.text;
}

TEST(NumberText, UsesTheRegionalSeparator) {
  constexpr std::string_view comma = ",";
  EXPECT_EQ(formatSingle(0.5f, comma), "0,5");
  EXPECT_EQ(formatDouble(-1234.25, comma), "-1234,25");
  EXPECT_EQ(formatSingle(123456789.0f, comma), "1,234568E+08");
  // formatInteger takes no separator argument.
  EXPECT_EQ(formatInteger(-32768), "-32768");
}

// With "," given, surrounding spaces or tabs, one leading sign, a separator at either end and a
// complete exponent are accepted. A point, a second separator, a lone separator or sign, blank
// text, a bare "E", trailing letters, an inner space, a doubled sign, and the words True and False
// are all rejected. parseNumber throws TypeMismatch for each text isNumeric rejects.
TEST(NumberTest, AcceptsTheRegionalForm) {
  constexpr std::string_view comma = ",";
  const struct {
    const char* text;
    bool numeric;
    double value;
  } cases[] = {
      {"12", true, 12},      {" -3,5 ", true, -3.5}, {"+0,25", true, 0.25}, {",5", true, 0.5},   {"5,", true, 5},
      {"1,5E3", true, 1500}, {"2e-2", true, 0.02},   {"\t7\t", true, 7},    {"1.5", false, 0},   {"1,2,3", false, 0},
      {",", false, 0},       {"", false, 0},         {"  ", false, 0},      {"-", false, 0},     {"1E", false, 0},
      {"1E+", false, 0},     {"12abc", false, 0},    {"True", false, 0},    {"False", false, 0}, {"1 2", false, 0},
      {"--1", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isNumeric(c.text, comma), c.numeric) << '"' << c.text << '"';
    if (c.numeric) {
      EXPECT_DOUBLE_EQ(parseNumber(c.text, comma), c.value) << c.text;
    } else {
      try {
        parseNumber(c.text, comma);
        ADD_FAILURE() << c.text;
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code(), ErrorCode::TypeMismatch) << c.text;
      }
    }
  }
}

TEST(NumberTest, GivenSeparatorAndRangeOfReals) {
  constexpr std::string_view comma = ",";
  EXPECT_TRUE(isNumeric("20.5", "."));
  EXPECT_FALSE(isNumeric("20,5", "."));
  EXPECT_EQ(parseNumber("20.5", "."), 20.5);
  // An exponent too small for a double gives 0, while one too large throws.
  EXPECT_EQ(parseNumber("1E-400", comma), 0.0);
  EXPECT_THROW(parseNumber("1E400", comma), RuntimeError);
}

TEST(NumberTest, MultiByteSeparator) {
  // A separator longer than one byte works in validation, parsing and formatting alike.
  constexpr std::string_view momayyez = "\xd9\xab";
  EXPECT_TRUE(
      isNumeric("3\xd9\xab"
                "5",
                momayyez));
  EXPECT_EQ(parseNumber("3\xd9\xab"
                        "5",
                        momayyez),
            3.5);
  EXPECT_EQ(formatSingle(3.5f, momayyez),
            "3\xd9\xab"
            "5");
}

// Reading stops at the first character that cannot extend the number: "1,5" gives 1 and "1.2.3"
// gives 1.2. An unfinished exponent is ignored ("2E" gives 2), text with no digits gives 0, and
// "07CC" gives 7.
TEST(LeadingNumber, ReadsUpToTheFirstCharacterThatCannotContinue) {
  // leadingNumber takes no separator: it always reads ".".
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"182.0444", 182.0444},
      {"20.5", 20.5},
      {"1,5", 1},
      {"  -7.25x", -7.25},
      {"+3", 3},
      {"1.2.3", 1.2},
      {"2E3", 2000},
      {"2E", 2},
      {"2E+", 2},
      {"2e-1z", 0.2},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".5", 0.5},
      {"5.", 5},
      {"07CC", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
  // A value beyond the double range throws instead of returning infinity.
  EXPECT_THROW(leadingNumber("9E999"), RuntimeError);
}

TEST(CommonLogarithm, IsSinglePrecisionAndRefusesWhatHasNone) {
  EXPECT_EQ(log10Single(1000.0f), 3.0f);
  // The expected value is the double logarithm of 0.8f's exact widened value, narrowed to float.
  EXPECT_EQ(log10Single(0.8f), static_cast<float>(std::log(0.800000011920929) / std::log(10.0)));
  // Zero, negative numbers and NaN all raise InvalidProcedureCall.
  for (float bad : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(bad);
    try {
      log10Single(bad);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), ErrorCode::InvalidProcedureCall);
    }
  }
}

}  // namespace
}  // namespace veltrim::num
