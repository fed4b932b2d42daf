/*
 * Sets the combo box's current row with its signals blocked, so its change handlers don't run; an
 * index outside the rows clears the selection.
 */
#include "frame/SelectComboIndex.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace veltrim::frame {

void SelectComboIndex(QComboBox& combo, std::int32_t index) {
  const bool isRow = index >= 0 && index < combo.count();
  const QSignalBlocker quiet(combo);
  combo.setCurrentIndex(isRow ? index : -1);
}

}  // namespace veltrim::frame
