// The import's tables on the CSV reader: cells trimmed, the original rows
// written back as they were, added rows quoted where they must be.
#include "pcfimport/csv_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using pcfimport::CsvTable;

// The text has four physical lines but only two rows under the header, since the line break inside
// the quotes belongs to the cell.
TEST(CsvTable, AQuotedLineBreakStaysInItsCell) {
  const std::string text = "Key,Text,Note\nA,\"two\nlines\",x\nB,plain,y\n";
  const CsvTable t("T", text);
  ASSERT_EQ(t.Rows().size(), 2u);
  EXPECT_EQ(t.Cell(0, t.Column("Text")), "two\nlines");
  EXPECT_EQ(t.Cell(0, t.Column("Note")), "x");
  EXPECT_EQ(t.Cell(1, t.Column("Key")), "B");
  EXPECT_EQ(t.Text(), text);
}

TEST(CsvTable, ReadsCellsTrimmedAndKeepsRowsAsWritten) {
  struct {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    // Trimming shows in Rows() only: " a ,b " reads as a and b but is written back with its
    // blanks. Line ends and blank lines are not kept, and a short row is not padded.
    std::string written;  // Text() of the table as read
  } const cases[] = {
      {"blanks round cells", "K , V\n a ,b \n", {{"a", "b"}}, "K , V\n a ,b \n"},
      {"CRLF written as LF", "K,V\r\na,b\r\n", {{"a", "b"}}, "K,V\na,b\n"},
      {"lines of blanks are no rows", "K,V\n\n  \na,b\n", {{"a", "b"}}, "K,V\na,b\n"},
      {"quoted comma and quote", "K,V\n\"a,1\",\"\"\"q\"\"\"\n", {{"a,1", "\"q\""}},
       "K,V\n\"a,1\",\"\"\"q\"\"\"\n"},
      {"short rows", "K,V,W\na\n", {{"a"}}, "K,V,W\na\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvTable t("T", c.text);
    EXPECT_EQ(t.Rows(), c.rows);
    EXPECT_EQ(t.Text(), c.written);
  }
}

TEST(CsvTable, AddedRowsGoFirstOrLastAndAreQuotedWhereTheyMust) {
  CsvTable t("T", "K,V\na,b\n");
  // Cells are matched by column name, so their order in the call is free; the true puts the row
  // directly under the header.
  t.AddRow({{"V", "x,y"}, {"K", "first"}}, true);
  t.AddRow({{"K", "last"}, {"V", "two\nlines"}});
  // A name that is no column is dropped, and the column V, not given here, is written as an empty
  // cell after the comma.
  t.AddRow({{"K", "say \"hi\""}, {"Nope", "dropped"}});
  EXPECT_EQ(t.AddedRows(), 3);
  ASSERT_EQ(t.Rows().size(), 4u);
  EXPECT_EQ(t.Cell(0, 0), "first");
  EXPECT_EQ(t.Cell(2, 1), "two\nlines");
  EXPECT_EQ(t.Text(), "K,V\nfirst,\"x,y\"\na,b\nlast,\"two\nlines\"\n\"say \"\"hi\"\"\",\n");
  // What it writes reads back the same.
  const CsvTable again("T", t.Text());
  EXPECT_EQ(again.Rows(), t.Rows());
}

// The quote is never closed. The constructor still returns, but even the header is gone, so
// looking up K gives -1.
TEST(CsvTable, TextTheReaderRefusesGivesAnEmptyTable) {
  const CsvTable t("T", "K,V\n\"open,b\n");
  EXPECT_TRUE(t.Rows().empty());
  EXPECT_EQ(t.Column("K"), -1);
}

}  // namespace
