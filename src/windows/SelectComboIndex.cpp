/*
 * Sets the combo's row with its signals blocked, so no handler runs; out-of-range indexes clear
 * it.
 */
#include "windows/SelectComboIndex.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace veltrim::windows {

void SelectComboIndex(QComboBox& combo, std::int32_t index) {
  const bool isRow = index >= 0 && index < combo.count();
  const QSignalBlocker quiet(combo);
  combo.setCurrentIndex(isRow ? index : -1);
}

}  // namespace veltrim::windows
