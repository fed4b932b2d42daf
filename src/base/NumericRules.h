#pragma once
// The number rules that every part of Veltrim shares: conversion of reals into
// integer fields (round half to even, overflow is an error), Int and Fix, single
// precision, the run-time error type with the descriptions the status bar shows,
// and number text in the user's regional format.
//
// Nothing else in the program rounds, truncates or formats numbers by itself:
// always come here.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrim::num {

// Error numbers and their descriptions as the status bar shows them.
enum class ErrorCode : int {
  InvalidProcedureCall = 5,  // "Invalid procedure call or argument"
  Overflow = 6,              // "Overflow"
  SubscriptOutOfRange = 9,   // "Subscript out of range"
  DivisionByZero = 11,       // "Division by zero"
  TypeMismatch = 13,         // "Type mismatch"
};

const char* describe(ErrorCode code);

// An error of the running operation. Callers with an error trap catch it and
// report description(); the others let it travel up.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(ErrorCode code);
  ErrorCode code() const noexcept { return code_; }
  std::string description() const { return what(); }

 private:
  ErrorCode code_;
};

[[noreturn]] void raise(ErrorCode code);

// Real to integer field: nearest integer, ties to even; Overflow outside the range
// (NaN and infinities included).
std::uint8_t toByte(double value);
std::int16_t toInteger(double value);
std::int32_t toLong(double value);
std::int64_t toLongLong(double value);

// Real to single precision; Overflow when the value is finite but beyond float's range.
float toSingle(double value);

// Int: the largest whole number not above value. Fix: value cut toward zero.
double intPart(double value);
double fix(double value);

// a / b; Division by zero when b is 0 (also for 0 / 0); Overflow when a finite
// quotient would be infinite.
double divide(double a, double b);

// The common logarithm of a positive value: its natural logarithm divided by that
// of 10, rounded to single precision. Invalid procedure call for 0, negatives and NaN.
float log10Single(float value);

// Integer division (cut toward zero) and remainder (sign of the dividend) of
// 16/32-bit fields after rounding each operand to an integer (ties to even);
// Division by zero when the divisor rounds to 0, Overflow for -2147483648 \ -1.
std::int32_t integerDivide(double a, double b);
std::int32_t modulo(double a, double b);

// Number text in the regional format, as the system's own number-to-text
// conversion writes it, with the given decimal separator (the program's is
// StartValues::DecimalSeparator): no exponent for ordinary magnitudes, no
// trailing zeros, no leading zero before the separator dropped ("0.5" stays
// "0,5" with ","), a leading "-" for negatives.
// formatSingle keeps 7 significant digits, formatDouble 15. Both switch to E
// notation (mantissa, "E", sign, at least two exponent digits: "1.234568E+08",
// "1E-05") when the decimal exponent after rounding to those digits is below -4
// or reaches the digit count: singles from 1E+07 up, doubles from 1E+15 up, both
// below 0.0001. Zero (also -0) is "0".
std::string formatSingle(float value, std::string_view separator);
std::string formatDouble(double value, std::string_view separator);
std::string formatInteger(std::int64_t value);

// True when text is a number by the locale-aware test with the given decimal
// separator (the regional one, or "." for file values): optional blanks, an
// optional sign, digits with at most one decimal separator (at least one digit),
// an optional exponent, optional trailing blanks. "True"/"False" are not numbers
// here.
bool isNumeric(std::string_view text, std::string_view separator);

// Text to number with the given decimal separator; Type mismatch when isNumeric
// is false. Magnitudes beyond a real's range raise Overflow; tiny ones become 0.
double parseNumber(std::string_view text, std::string_view separator);

// The leading number of text read with "." as the decimal point: from its start up
// to the first character that cannot continue a number; 0 when none. Leading
// blanks are skipped; an "E" continues the number only when digits follow it.
double leadingNumber(std::string_view text);

}  // namespace veltrim::num
