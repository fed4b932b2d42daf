#pragma once
// The drop-down lists of the setup dialogs that offer functions: each row shows a
// function's name and carries its code as the row's data.
#include <cstdint>
#include <optional>

#include "joystick/AssignmentList.h"

class QComboBox;

namespace veltrim::windows {

void FillFunctionList(QComboBox& list, const joystick::AssignmentList& rows);

// Shows the first row whose code is `code`, without the list's click handling;
// when no row has it the last row stays shown, and an empty list shows none. The
// stored function and the list's tooltip do not change.
void PositionListOnCode(QComboBox& list, std::int32_t code);

// The code of the row shown; nothing when no row is.
std::optional<std::int16_t> ChosenCode(const QComboBox& list);

// After the user chose a row: the list's tooltip becomes the row's text.
void ShowChosenRowAsTooltip(QComboBox& list);

}  // namespace veltrim::windows
