/*
 * Fills function drop-downs with each row's code as int data, finds rows by that data, and reads
 * it back narrowed to 16 bits.
 */
#include "windows/FunctionList.h"

#include <QComboBox>

#include "windows/SelectComboIndex.h"

namespace veltrim::windows {

void FillFunctionList(QComboBox& list, const joystick::AssignmentList& rows) {
  for (const joystick::AssignmentRow& row : rows.rows) {
    list.addItem(QString::fromStdString(row.text), QVariant(static_cast<int>(row.code)));
  }
}

void PositionListOnCode(QComboBox& list, std::int32_t code) {
  if (list.count() == 0) return;
  int row = list.findData(QVariant(static_cast<int>(code)));
  // Example: with rows coded 3, 7 and 9, code 5 matches none, so the last row, coded 9, is shown.
  if (row < 0) row = list.count() - 1;
  SelectComboIndex(list, row);
}

std::optional<std::int16_t> ChosenCode(const QComboBox& list) {
  if (list.currentIndex() < 0) return std::nullopt;
  return static_cast<std::int16_t>(list.currentData().toInt());
}

void ShowChosenRowAsTooltip(QComboBox& list) { list.setToolTip(list.currentText()); }

}  // namespace veltrim::windows
