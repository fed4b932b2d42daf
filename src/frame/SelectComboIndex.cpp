#include "frame/SelectComboIndex.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "frame/NumericRules.h"

namespace veltrim::frame {

void SelectComboIndex(QComboBox& combo, std::int32_t index) {
  if (index < -1 || index >= combo.count()) num::raise(num::ErrorCode::InvalidProcedureCall);
  const QSignalBlocker quiet(combo);
  combo.setCurrentIndex(index);
}

}  // namespace veltrim::frame
