#pragma once
// What the windows' whole-number boxes end as. Each change of such a box runs its
// filter again, until the text stays: so "5a" ends as "0", not as "".
#include <QString>
#include <cstdint>
#include <string>

namespace veltrim::windows {

// Digits as typed (leading zeros kept), or "0" for anything that is not an
// unsigned whole number.
std::string FilteredWholeNumber(std::string text);

// Whether a text of digits stands for a number above limit, however many digits
// it has.
bool ExceedsLimit(const std::string& digits, std::int32_t limit);

// FilteredWholeNumber, at most limit.
std::string WholeNumberUpTo(const std::string& text, std::int32_t limit);

// A null zone or acceleration box of the stick setup dialogs: up to the largest
// number the assignment holds. An acceleration box that is emptied or holds no
// number ends as "1", the acceleration of a stick file that has none (0 would
// make a fast-turned axis encoder step by nothing).
QString NullZoneBoxText(const QString& text);
QString AccelerationBoxText(const QString& text);

}  // namespace veltrim::windows
