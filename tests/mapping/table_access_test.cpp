// The table access the mapping services share: the row lookup answers the
// same through this host's row index and, on a host without one, by a scan
// of the cells.
#include "mapping/table_access.h"

#include <functional>

#include "mapping/iso_attribute_mapping.h"
#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

class TableAccess : public MappingTest {
 protected:
  // Each test runs once with the row index and once without.
  void WithAndWithoutRowIndex(const std::function<void()>& check) {
    for (const bool index : {true, false}) {
      SCOPED_TRACE(index ? "row index" : "cell scan");
      Faults().Clear();
      if (!index) Faults().RefuseInterface("ORNICkeSheetRowIndex");
      check();
    }
  }
};

TEST_F(TableAccess, FindRowGivesMatchingRowsInOrder) {
  session_->GetTables().Put("Find", {{"K", "V"}, {"a", "1"}, {"b"}, {"a", "2"}, {" a", "3"}, {"x", "a"}});
  WithAndWithoutRowIndex([] {
    mapping::TableAccess table;
    ASSERT_EQ(table.Open("Find"), S_OK);
    ASSERT_TRUE(table.ReadHeader());
    struct {
      int column;
      const char* text;
      int from_row;
      int row;
    } const cases[] = {
        {1, "a", 2, 2}, {1, "a", 3, 4}, {1, "a", 5, 0},  // " a" is another text
        {2, "a", 1, 6}, {1, "K", 1, 1}, {1, "K", 0, 1},  // from before the first row
        {2, "", 1, 0},                                    // the short row has no such cell
        {3, "a", 1, 0}, {0, "a", 1, 0}, {1, "a", 7, 0},
    };
    for (const auto& c : cases)
      EXPECT_EQ(table.FindRow(c.column, c.text, c.from_row), c.row)
          << c.column << " '" << c.text << "' from " << c.from_row;
  });
}

TEST_F(TableAccess, FindTrimmedRowGivesRowsWhoseTrimmedCellMatches) {
  session_->GetTables().Put("Find", {{"K", "V"}, {" a", "1"}, {"b"}, {"a\t", "2"}, {"a", " 3 "}, {"x", "3"}});
  WithAndWithoutRowIndex([] {
    mapping::TableAccess table;
    ASSERT_EQ(table.Open("Find"), S_OK);
    ASSERT_TRUE(table.ReadHeader());
    struct {
      int column;
      const char* text;
      int from_row;
      int row;
    } const cases[] = {
        {1, "a", 2, 2}, {1, "a", 3, 4}, {1, "a", 5, 5}, {1, "a", 6, 0}, {1, " a", 1, 0},  // the text is not trimmed
        {2, "3", 1, 5}, {2, "", 1, 0},                                                     // the short row has no such cell
        {3, "a", 1, 0}, {0, "a", 1, 0},
    };
    for (const auto& c : cases)
      EXPECT_EQ(table.FindTrimmedRow(c.column, c.text, c.from_row), c.row)
          << c.column << " '" << c.text << "' from " << c.from_row;
  });
}

// GetAttributeName looks its keyword up with FindRow: same first row either way.
TEST_F(TableAccess, AttributeLookupIsTheSameWithoutRowIndex) {
  UseTable("ISOAttributeMapping", "attribute/lookup.csv");
  auto service = MakeObject<ORNEPipISOAttributeMapping>();
  WithAndWithoutRowIndex([&] {
    const struct {
      const char* type;
      const char* keyword;
      HRESULT result;
      const char* name;
    } cases[] = {
        {"Component", "ITEM-CODE", S_OK, "V_PartNumber"},
        {"Component", "MATERIAL", E_FAIL, "null"},  // first row empty, second not consulted
        {"Pipeline", "PIPELINE-REFERENCE", S_OK, "V_Line"},
        {"Component", "NO-SUCH-KEYWORD", S_OK, "null"},
    };
    for (const auto& c : cases) {
      const ORNUnicodeString type(c.type), keyword(c.keyword);
      std::optional<ORNUnicodeString> name;
      bool instance = true;
      EXPECT_EQ(service->GetAttributeName(&type, &keyword, &name, &instance), c.result) << c.keyword;
      EXPECT_EQ(Shown(name), c.name) << c.keyword;
    }
  });
}

// One pass over the header finds each wanted column as Column would: the
// rightmost cell of either spelling, 0 when absent or not wanted.
TEST_F(TableAccess, ColumnsFindsEveryWantedColumnInOnePass) {
  session_->GetTables().Put("Head", {{"A", "Bee", "B", "A", "C d", "Bee", ""}, {"1"}});
  mapping::TableAccess table;
  ASSERT_EQ(table.Open("Head"), S_OK);
  ASSERT_TRUE(table.ReadHeader(1));
  int a = -1, b = -1, c = -1, absent = -1, skipped = 7, part = -1;
  table.Columns({{"A", &a}, {"B", &b}, {"Bee", &b}, {"C d", &c}, {"E", &absent}, {"A", nullptr}, {"C", &part}});
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 6);  // "Bee" stands right of "B"
  EXPECT_EQ(c, 5);
  EXPECT_EQ(absent, 0);
  EXPECT_EQ(part, 0);  // a whole cell, not a part of one
  EXPECT_EQ(skipped, 7);
  EXPECT_EQ(a, table.Column({"A"}));
  EXPECT_EQ(b, table.Column({"B", "Bee"}));
  EXPECT_EQ(absent, table.Column({"E"}));
}

// Blanks only, blanks inside and none at all, through both trimmed reads.
TEST_F(TableAccess, TrimmedCellsLoseBlanksAtBothEndsOnly) {
  session_->GetTables().Put("Trim", {{"K"}, {" \t\r\n"}, {" a b\t"}, {"ab"}, {""}});
  mapping::TableAccess table;
  ASSERT_EQ(table.Open("Trim"), S_OK);
  ASSERT_TRUE(table.ReadHeader());
  const char* expected[] = {"", "a b", "ab", ""};
  for (int row = 2; row <= 5; ++row) {
    EXPECT_EQ(table.TrimmedView(row, 1).value_or("?"), expected[row - 2]) << row;
    EXPECT_EQ(table.TrimmedCell(row, 1).value_or(ORNUnicodeString("?")).Utf8(), expected[row - 2]) << row;
  }
  EXPECT_FALSE(table.TrimmedView(2, 2));
  EXPECT_FALSE(table.TrimmedCell(2, 2));
}

}  // namespace
