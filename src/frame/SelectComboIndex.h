#pragma once
// Selects a row of a list box from code, without the click handling that a row
// chosen by the user runs.
#include <cstdint>

class QComboBox;

namespace veltrim::frame {

// index -1 clears the selection; an index outside the rows raises Invalid procedure
// call or argument.
void SelectComboIndex(QComboBox& combo, std::int32_t index);

}  // namespace veltrim::frame
