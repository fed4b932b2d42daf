// The per-user name table read back exactly as it was written.
#include <gtest/gtest.h>

#include <string>

#include "platform/NameTable.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim {
namespace {

using platform::NameTable;

// Leading blanks stay in the stored name, and case does not matter when looking a name up, so "
// PADDED" finds the same number. "padded" without the blanks gets its own number.
TEST(NameTable, NamesComeBackWithTheirLeadingBlanks) {
  test::TempFolder folder;
  NameTable table(folder.file("atoms.table"), 0xC000, 0xFFFF);
  const std::uint32_t padded = table.intern("  padded", true);
  ASSERT_NE(padded, 0u);
  EXPECT_EQ(table.nameOf(padded), "  padded");
  EXPECT_EQ(table.intern("  PADDED", true), padded);
  EXPECT_NE(table.intern("padded", true), padded);
}

TEST(NameTable, ACorruptedTableHandsOutNoNumberOutsideItsRange) {
  test::TempFolder folder;
  const std::string path = folder.file("atoms.table");
  // Each line holds a hex number, a second field and a name. Only "C000 1 good" and "FFFF 2 last"
  // are well formed and in range; the later C000 line reuses a number already taken.
  test::TempFolder::write(path,
                          "veltrim-table 0000000000000007\n"
                          "0100 1 low\n"  // below the range
                          "C000 1 good\n"
                          "+C01 1 signed\n"
                          " C002 1 indented\n"
                          "C003 -1 negative\n"
                          "C004 99999999999 huge\n"
                          "C005 1 \n"  // no name
                          "0xC6 1 prefixed\n"
                          "C000 1 again\n"  // a number already taken
                          "FFFF 2 last\n");
  NameTable table(path, 0xC000, 0xFFFF);
  EXPECT_EQ(table.nameOf(0xC000), "good");
  EXPECT_EQ(table.nameOf(0xFFFF), "last");
  for (const std::uint32_t refused : {0x0100u, 0xC01u, 0xC002u, 0xC003u, 0xC004u, 0xC005u, 0xC6u}) {
    EXPECT_EQ(table.nameOf(refused), "") << std::hex << refused;
  }
  // good and last already hold C000 and FFFF, so each refused name must get a fresh number
  // strictly between them.
  for (const char* name : {"low", "signed", "indented", "negative", "huge", "prefixed", "again"}) {
    const std::uint32_t number = table.intern(name, true);
    EXPECT_GE(number, 0xC001u) << name;
    EXPECT_LT(number, 0xFFFFu) << name;
  }
  EXPECT_EQ(table.intern("good", true), 0xC000u);
}

}  // namespace
}  // namespace veltrim
