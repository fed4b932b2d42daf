/*
 * Checks that SelectComboIndex sets a combo box's current row without emitting
 * currentIndexChanged, and that any index outside 0 to count-1 leaves no row selected (-1).
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "support/fixtures/QtApp.h"
#include "windows/SelectComboIndex.h"

namespace veltrim::windows {
namespace {

TEST(SelectComboIndex, SelectsWithoutSignalsAndAnIndexOutsideTheRowsClears) {
  test::EnsureQtApplication();
  QComboBox combo;
  combo.addItems({"Stick 1", "Stick 2", "Stick 3"});
  int changes = 0;
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });

  // Pairs of index passed and row expected: 3 equals the row count, so it clears like the
  // negatives.
  const std::pair<std::int32_t, int> cases[] = {{2, 2}, {0, 0}, {3, -1}, {1, 1}, {-1, -1}, {-7, -1}};
  for (const auto& [index, current] : cases) {
    SelectComboIndex(combo, index);
    EXPECT_EQ(combo.currentIndex(), current) << index;
  }
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace veltrim::windows
