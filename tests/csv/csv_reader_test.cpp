// The shared CSV reader: where each row stands in the text, so a table that
// writes its rows back keeps them as written. Cells and problems are held
// by the file host's table tests (tests/filehost/tables_test.cpp).
#include "csv/csv_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CsvReader, RowsKnowTheTextTheyWereReadFrom) {
  struct {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // each row's text
  } const cases[] = {
      {"LF", "A,B\n1,2\n", {"A,B", "1,2"}},
      {"CRLF: the break is left out", "A,B\r\n1,2\r\n", {"A,B", "1,2"}},
      {"CR alone", "A\r1\r", {"A", "1"}},
      {"no final line break", "A\n1", {"A", "1"}},
      {"empty lines are not rows", "A\n\n\r\n1\n", {"A", "1"}},
      {"a quoted line break stays in its row", "A,B\n\"x\r\ny\",2\n3,4\n", {"A,B", "\"x\r\ny\",2", "3,4"}},
      {"blanks kept", " A , B \n", {" A , B "}},
      {"BOM: not part of the first row", "\xEF\xBB\xBF" "A\n1\n", {"A", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const csv::CsvResult r = csv::ParseCsv(c.text, /*with_spans=*/true);
    ASSERT_TRUE(r.ok) << r.problem.message;
    ASSERT_EQ(r.spans.size(), r.rows.size());
    // Only a reader that asks is given them: the host's tables never write back.
    EXPECT_TRUE(csv::ParseCsv(c.text).spans.empty());
    std::vector<std::string> texts;
    for (const csv::CsvSpan& s : r.spans) texts.push_back(c.text.substr(s.begin, s.end - s.begin));
    EXPECT_EQ(texts, c.rows);
  }
}

TEST(CsvReader, AQuotedLineBreakIsPartOfItsCell) {
  const csv::CsvResult r = csv::ParseCsv("A,B\n\"two\nlines\",b\n");
  ASSERT_TRUE(r.ok) << r.problem.message;
  const std::vector<csv::CsvRow> rows = {{"A", "B"}, {"two\nlines", "b"}};
  EXPECT_EQ(r.rows, rows);
  EXPECT_EQ(r.lines, (std::vector<int>{1, 2}));
}

}  // namespace
