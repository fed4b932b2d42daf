#pragma once
// Selects a row of a list box from code, without the click handling that a row
// chosen by the user runs.
#include <cstdint>

class QComboBox;

namespace veltrim::windows {

// An index outside the rows (-1 among them) clears the selection, as the list's own
// select message does; it is no error.
void SelectComboIndex(QComboBox& combo, std::int32_t index);

}  // namespace veltrim::windows
