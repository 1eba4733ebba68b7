/*
 * Follows a table from CSV bytes to a lookup. ParseCsv turns text into rows with their starting
 * lines, or into one problem with its line; LoadTables gathers a project's tables folder into
 * named tables and load errors; an open session then serves them as sheets through the resource
 * interface. The ResourceTables fixture opens a session for each test, and its Sheet helper walks
 * from the resource to the sheet. Tests change that session's tables and faults in memory, so the
 * order of changes and reads within a test matters.
 */
#include "filehost/tables/tables.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filehost/project/session.h"
#include "filehost/tables/csv_reader.h"
#include "host/object_model.h"
#include "host/resource.h"
#include "host/runtime.h"
#include "scratch_dir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A text, the line its problem is reported on and a fragment of the message.
struct ProblemCase {
  const char* what;
  // A std::string rather than a character pointer, because one case holds a NUL in the middle and
  // a pointer would lose everything behind it.
  std::string text;
  int line;
  const char* fragment;
};

// Sheets answer a cell that does not exist with a null pointer. Turning it into a word lets a
// failed expectation print it, and keeps it apart from a cell that exists but is empty.
std::string Text(const ORNUnicodeString* cell) { return cell ? cell->Utf8() : "absent"; }

TEST(CsvReader, SplitsRowsAndCellsAsStored) {
  // The header gets no special treatment: it is simply the first row. A line of commas counts as a
  // row of empty cells (",," would be three), while a line with nothing on it is no row at all.
  // Inside quotes, line breaks stay as written, CRLF included, and a quote that does not open its
  // cell is ordinary text.
  struct {
    const char* what;
    std::string text;
    Rows rows;
  } const cases[] = {
      {"plain LF", "A,B\n1,2\n", {{"A", "B"}, {"1", "2"}}},
      {"CRLF", "A,B\r\n1,2\r\n", {{"A", "B"}, {"1", "2"}}},
      {"no final line break", "A,B\n1,2", {{"A", "B"}, {"1", "2"}}},
      {"BOM", "\xEF\xBB\xBF" "A\n1\n", {{"A"}, {"1"}}},
      {"blanks kept", " A , B \n", {{" A ", " B "}}},
      {"empty cells", "A,,\n,\n", {{"A", "", ""}, {"", ""}}},
      {"short rows not padded", "A,B,C\n1\n1,2\n", {{"A", "B", "C"}, {"1"}, {"1", "2"}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quote", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
      {"quoted line breaks", "\"x\ny\",\"p\r\nq\"\n", {{"x\ny", "p\r\nq"}}},
      {"empty quoted cell", "\"\",a\n", {{"", "a"}}},
      {"quote inside a plain cell", "ab\"c\n", {{"ab\"c"}}},
      {"empty lines are not rows", "A\n\n1\r\n\r\n", {{"A"}, {"1"}}},
      {"UTF-8 text", "DN\xE2\x80\x89" "50,\xC3\xA9\n", {{"DN\xE2\x80\x89" "50", "\xC3\xA9"}}},
      {"empty text", "", {}},
      {"CR alone", "A,B\r1,2\r", {{"A", "B"}, {"1", "2"}}},
      {"CR alone, no final break", "A\r\r1", {{"A"}, {"1"}}},
      {"CR alone in a quoted cell", "\"x\ry\"\r1\r", {{"x\ry"}, {"1"}}},
  };
  for (const auto& c : cases) {
    const filehost::CsvResult r = filehost::ParseCsv(c.text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.problem.message;
    EXPECT_EQ(r.rows, c.rows) << c.what;
  }
}

TEST(CsvReader, ReportsTheLineOfAProblem) {
  const ProblemCase cases[] = {
      {"unterminated quote", "A,B\n1,\"open\n2,3\n", 2, "unterminated"},
      {"text after closing quote", "A\n\"x\"y\n", 2, "after the closing quote"},
      {"invalid UTF-8", "A\nB\n\xC3\x28\n", 3, "UTF-8"},
      {"overlong form", "\xC0\xAF\n", 1, "UTF-8"},
      {"surrogate", "A\n\xED\xA0\x80\n", 2, "UTF-8"},
      {"truncated sequence", "A\n\xE2\x82", 2, "UTF-8"},
  };
  for (const auto& c : cases) {
    const filehost::CsvResult r = filehost::ParseCsv(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.problem.line, c.line) << c.what;
    EXPECT_NE(r.problem.message.find(c.fragment), std::string::npos) << c.what << ": " << r.problem.message;
  }
}

TEST(CsvReader, RowsKnowTheLineTheyStartOn) {
  struct {
    const char* what;
    std::string text;
    std::vector<int> lines;
  } const cases[] = {
      {"LF with empty lines", "A\n\nB\n\"x\ny\"\nC\n", {1, 3, 4, 6}},
      {"CR alone", "A\r\rB\r\"x\ry\"\rC", {1, 3, 4, 6}},
      {"CRLF", "A\r\nB\r\n", {1, 2}},
  };
  for (const auto& c : cases) {
    const filehost::CsvResult r = filehost::ParseCsv(c.text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.problem.message;
    EXPECT_EQ(r.lines, c.lines) << c.what;
  }
  // A problem after CR-only lines is reported on its own line, not line 1.
  const filehost::CsvResult bad = filehost::ParseCsv("A\rB\r\"open\r");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.problem.line, 3);
}

// Well-formed CSV that would still mislead a lookup is refused, so `check` reports it.
TEST(Tables, MisleadingContentIsALoadError) {
  // The explicit length of 16 is needed because the literal contains a NUL: ten bytes for the
  // header line and six for the second. Without it the string would end after the x and the case
  // would test nothing. The row of commas parses as valid CSV and is refused at loading, not by
  // the parser.
  const ProblemCase cases[] = {
      {"NUL in a cell", std::string("Key,Value\nA,x\0y\n", 16), 2, "column 2 holds a NUL character"},
      {"commas alone", "Key,Value\nA,1\n,\n", 3, "only empty cells (commas alone)"},
      {"empty quoted cells alone", "Key,Value\n\"\",\"\"\n", 2, "only empty cells"},
      {"CR-only file, error on its line", "Key,Value\rA,1\r,,\r", 3, "only empty cells"},
  };
  for (const auto& c : cases) {
    testing_support::ScratchDir project;
    const std::string file = project.Write("tables/ISOSymbols.csv", c.text);
    filehost::LoadErrors errors;
    auto tables = filehost::LoadTables(project.Dir(), errors);
    // Must stop the test on failure, since the checks below read the first error.
    ASSERT_EQ(errors.size(), 1u) << c.what << ": " << (errors.empty() ? "" : errors.back().Render());
    EXPECT_EQ(errors[0].file, file) << c.what;
    EXPECT_EQ(errors[0].line, c.line) << c.what << ": " << errors[0].Render();
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << c.what << ": " << errors[0].Render();
    // The refused table is left out, yet LoadTables still returns a set of tables, so callers have
    // to look at the errors to learn that something is missing.
    EXPECT_FALSE(tables->Find("ISOSymbols")) << c.what;
  }
}

// A header that names a column twice is read, not refused: the services take
// the rightmost cell (or, in a table of free columns, the second as a column
// of its own), and `check` says which.
TEST(Tables, AHeaderNamingAColumnTwiceIsRead) {
  testing_support::ScratchDir project;
  (void)project.Write("tables/ISOEndStyleMapping.csv", "EndStyle,ISOgenEndStyle,ISOgenEndStyle\nBW,XX,BW\n");
  filehost::LoadErrors errors;
  auto tables = filehost::LoadTables(project.Dir(), errors);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().Render();
  const auto table = tables->Find("ISOEndStyleMapping");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rows.size(), 2u);
  // The data row keeps all three of its cells; the doubled header name neither merges nor drops a
  // column.
  EXPECT_EQ(table->rows[1].Size(), 3);
}

TEST(Tables, LoadsEveryCsvOfTheProject) {
  filehost::LoadErrors errors;
  auto tables = filehost::LoadTables(PCFGEN_FIXTURES "/tables/good", errors);
  ASSERT_TRUE(errors.empty()) << errors[0].Render();
  // A table is known by its file name without the .csv extension, in the spelling of the file; a
  // lookup in another case finds nothing, as the last check shows.
  EXPECT_EQ(tables->Names(), (std::vector<std::string>{"ISOUnitMapping", "Quoted"}));
  auto quoted = tables->Find("Quoted");
  ASSERT_TRUE(quoted);
  ASSERT_EQ(quoted->rows.size(), 4u);
  // Two ways of counting meet here: rows is a vector counted from 0, At1 counts cells from 1. So
  // rows[1].At1(2) is the second cell of the second row, which a sheet would call row 2, column 2.
  EXPECT_EQ(quoted->rows[0].At1(1).Utf8(), "Name");  // BOM removed
  EXPECT_EQ(quoted->rows[1].At1(2).Utf8(), "say \"hi\"");
  EXPECT_EQ(quoted->rows[2].At1(1).Utf8(), "two\r\nlines");
  EXPECT_EQ(quoted->rows[2].At1(2).Utf8(), " padded ");
  EXPECT_EQ(quoted->rows[3].Size(), 1);
  EXPECT_FALSE(tables->Find("quoted"));
}

TEST(Tables, UnreadableTableIsALoadErrorWithFileAndLine) {
  struct {
    const char* project;
    const char* file;
    int line;
    const char* fragment;
  } const cases[] = {
      {"/tables/unterminated", "Broken.csv", 3, "unterminated"},
      {"/tables/bad_utf8", "Latin.csv", 3, "UTF-8"},
  };
  for (const auto& c : cases) {
    filehost::LoadErrors errors;
    // Goes through the session and not LoadTables, to show that one unreadable table keeps the
    // whole project from opening: the result is empty and the error tells why.
    auto session = filehost::Session::Open(std::string(PCFGEN_FIXTURES) + c.project, errors);
    EXPECT_FALSE(session) << c.project;
    ASSERT_EQ(errors.size(), 1u) << c.project;
    const std::string text = errors[0].Render();
    EXPECT_NE(text.find(c.file), std::string::npos) << text;
    EXPECT_EQ(errors[0].line, c.line) << text;
    EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
  }
}

TEST(Tables, MissingTablesFolderMeansNoTables) {
  filehost::LoadErrors errors;
  auto tables = filehost::LoadTables(PCFGEN_FIXTURES "/mapping/project", errors);
  EXPECT_TRUE(errors.empty());
  // The set exists but is empty, so a caller may ask it for names or tables without testing for a
  // missing folder.
  EXPECT_TRUE(tables->Names().empty());
}

// Gives each test a freshly opened session on the good tables, so that tables or faults set by one
// test do not reach the next. The interface queries take no session argument; they are answered
// from the session that is open.
class ResourceTables : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/tables/good", errors);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use session_
    // without checking it again.
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
  }
  // The sheet of `name` reached the way the module reaches it.
  HRESULT Sheet(const char* name, ORNPtr<ORNICkeSheet>& sheet) {
    auto resource = QueryOnTransient<ORNIEnsResource>(ORN_PIPING_LATE_TYPE);
    if (!resource) return E_NOINTERFACE;
    ORNPtr<ORNBaseUnknown> table;
    const ORNListValORNUnicodeString none;
    const HRESULT hr = resource->GetResourceTable(name, none, none, 0, table.Put());
    // On a failure the caller's sheet stays as it was, so a test that reuses the variable must go
    // by the result, not by the pointer. E_FAIL from here means the table was not served;
    // E_NOINTERFACE above and below means that an interface was refused or absent.
    if (FAILED(hr)) return hr;
    sheet = Query<ORNICkeSheet>(table);
    return sheet ? S_OK : E_NOINTERFACE;
  }
  std::unique_ptr<filehost::Session> session_;
};

// A missing-table panel shown after a table was not found names the table
// and the project, and goes to standard error once however often it is shown;
// a table found in between leaves the next panel as it is.
TEST_F(ResourceTables, AMissingTablePanelNamesTheTableAndTheProjectOnce) {
  ORNPtr<ORNICkeSheet> sheet;
  testing::internal::CaptureStderr();
  // Three rounds of a failed lookup and a panel, then one panel after a successful lookup, make
  // four recorded panels but only two lines on standard error.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Sheet("ISOBoltMapping", sheet), E_FAIL);
    EXPECT_EQ(ORNEnsServErrorHandler::DisplayErrorPnl(1, "A table is missing.", "Missing table", false), S_OK);
  }
  ASSERT_EQ(Sheet("Quoted", sheet), S_OK);
  EXPECT_EQ(ORNEnsServErrorHandler::DisplayErrorPnl(1, "Something else.", "Panel", false), S_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Missing table: A table is missing. (ISOBoltMapping: the project " PCFGEN_FIXTURES
            "/tables/good has no tables/ISOBoltMapping.csv)\n"
            "Panel: Something else.\n");
  const auto& panels = session_->GetRuntime().panels;
  ASSERT_EQ(panels.size(), 4u);
  // The recorded message is the caller's own text; the table and project names are added on
  // standard error alone.
  EXPECT_EQ(panels[0].message, "A table is missing.");
}

TEST_F(ResourceTables, SheetAnswersRowsAndCellsFromMemory) {
  ORNPtr<ORNICkeSheet> sheet;
  ASSERT_EQ(Sheet("Quoted", sheet), S_OK);
  EXPECT_EQ(sheet->GetRowCount(), 4);
  const ORNListValORNUnicodeString* header = sheet->GetRow(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Size(), 2);
  // Rows count from 1 with the header as row 1, so 0 and 5 lie just outside the four rows. Both
  // give null, as do cells outside the sheet, so callers must test the pointer before reading.
  EXPECT_EQ(sheet->GetRow(0), nullptr);
  EXPECT_EQ(sheet->GetRow(5), nullptr);
  EXPECT_EQ(Text(sheet->GetCell(2, 1)), "a,b");
  EXPECT_EQ(Text(sheet->GetCell(4, 1)), "short");
  EXPECT_EQ(nullptr, sheet->GetCell(4, 2));  // short row: absent, not an error
  EXPECT_EQ(nullptr, sheet->GetCell(9, 1));
  EXPECT_EQ(nullptr, sheet->GetCell(1, 0));
}

TEST_F(ResourceTables, FindRowGivesMatchingRowsInOrder) {
  // As sheet rows: 1 is the header, 2 and 4 hold "a", 3 is short, 5 holds " a" and 6 has "a" in
  // its second column. FindRow takes the column, the text and the first row to look at, which is
  // itself included: from 2 it finds 2, from 3 it finds 4.
  session_->GetTables().Put("Find", {{"K", "V"}, {"a", "1"}, {"b"}, {"a", "2"}, {" a", "3"}, {"x", "a"}});
  ORNPtr<ORNICkeSheet> table;
  ASSERT_EQ(Sheet("Find", table), S_OK);
  auto sheet = Query<ORNICkeSheetRowIndex>(table);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->FindRow(1, "a", 2), 2);
  EXPECT_EQ(sheet->FindRow(1, "a", 3), 4);
  EXPECT_EQ(sheet->FindRow(1, "a", 5), 0);  // " a" is another text
  EXPECT_EQ(sheet->FindRow(2, "a", 1), 6);
  // The header row is searched like the others, so a lookup among the data has to start at row 2.
  EXPECT_EQ(sheet->FindRow(1, "K", 1), 1);
  EXPECT_EQ(sheet->FindRow(2, "", 1), 0);  // the short row has no such cell
  EXPECT_EQ(sheet->FindRow(3, "a", 1), 0);
  EXPECT_EQ(sheet->FindRow(0, "a", 1), 0);
  session_->GetFaults().FailOperation("ORNICkeSheetRowIndex::FindRow");
  // An injected failure gives the same 0 as a text that is not found; the caller cannot tell the
  // two apart.
  EXPECT_EQ(sheet->FindRow(1, "a", 2), 0);
}

// Blanks at both ends of a cell do not count; those of the text asked for do.
TEST_F(ResourceTables, FindTrimmedRowComparesTheCellWithoutItsBlanks) {
  // As sheet rows: 2 holds "a", 3 holds "a" between a blank and a tab, 4 is short, 5 holds "a b"
  // and 6 holds two blanks and an empty cell.
  session_->GetTables().Put("Find", {{"K", "V"}, {"a", "1"}, {" a\t", "2"}, {"b"}, {"a b", "3"}, {"  ", ""}});
  ORNPtr<ORNICkeSheet> table;
  ASSERT_EQ(Sheet("Find", table), S_OK);
  auto sheet = Query<ORNICkeSheetRowIndex>(table);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->FindTrimmedRow(1, "a", 2), 2);
  EXPECT_EQ(sheet->FindTrimmedRow(1, "a", 3), 3);
  EXPECT_EQ(sheet->FindTrimmedRow(1, "a", 4), 0);
  // No trimmed cell can begin with a blank, so a text asked for with one never matches. Callers
  // have to trim their own text first.
  EXPECT_EQ(sheet->FindTrimmedRow(1, " a", 1), 0);
  EXPECT_EQ(sheet->FindTrimmedRow(1, "a b", 1), 5);
  // Two blanks trim to an empty text, which makes row 6 a match. In the second column the short
  // row 4 is passed over, as a cell that is absent is not an empty one.
  EXPECT_EQ(sheet->FindTrimmedRow(1, "", 1), 6);
  EXPECT_EQ(sheet->FindTrimmedRow(2, "", 1), 6);
  EXPECT_EQ(sheet->FindTrimmedRow(2, "1", 5), 0);
  session_->GetFaults().FailOperation("ORNICkeSheetRowIndex::FindTrimmedRow");
  EXPECT_EQ(sheet->FindTrimmedRow(1, "a", 2), 0);
}

// A table put anew is served from then on, while a sheet already handed out
// keeps the rows it had.
TEST_F(ResourceTables, ATablePutAnewIsServedAndAnOpenSheetKeepsItsRows) {
  session_->GetTables().Put("Swap", {{"K"}, {"old"}});
  ORNPtr<ORNICkeSheet> first;
  ASSERT_EQ(Sheet("Swap", first), S_OK);
  session_->GetTables().Put("Swap", {{"K"}, {"new"}, {"more"}});
  ORNPtr<ORNICkeSheet> fresh;
  ASSERT_EQ(Sheet("Swap", fresh), S_OK);
  EXPECT_EQ(fresh->GetRowCount(), 3);
  EXPECT_EQ(Text(fresh->GetCell(2, 1)), "new");
  // The first sheet still has its two rows after the replacement, and the second keeps its three
  // after the removal below. Code that holds a sheet can go on reading, but must ask for the table
  // again to see a change.
  EXPECT_EQ(first->GetRowCount(), 2);
  EXPECT_EQ(Text(first->GetCell(2, 1)), "old");
  session_->GetTables().Remove("Swap");
  ORNPtr<ORNICkeSheet> gone;
  EXPECT_EQ(Sheet("Swap", gone), E_FAIL);
  EXPECT_EQ(Text(fresh->GetCell(3, 1)), "more");
}

// Names alike in length and in their first, middle and last characters
// still each find their own table, however they are interleaved.
TEST_F(ResourceTables, LookalikeNamesFindTheirOwnTables) {
  const std::vector<std::string> names{"T1a2x", "T3a4x", "T5a6x", "T7a8x"};
  // Table i gets i + 2 rows, so the four have 2, 3, 4 and 5 rows, and a mix-up shows in the row
  // count as well as in the cell text.
  for (std::size_t i = 0; i < names.size(); ++i)
    session_->GetTables().Put(names[i], std::vector<std::vector<std::string>>(i + 2, {names[i]}));
  // The second round asks for each name again after the others have been served, which would
  // expose a remembered result handed out under the wrong name.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < names.size(); ++i) {
      ORNPtr<ORNICkeSheet> sheet;
      ASSERT_EQ(Sheet(names[i].c_str(), sheet), S_OK) << names[i];
      EXPECT_EQ(sheet->GetRowCount(), static_cast<int>(i + 2)) << names[i];
      EXPECT_EQ(Text(sheet->GetCell(1, 1)), names[i]);
    }
  ORNPtr<ORNICkeSheet> sheet;
  EXPECT_EQ(Sheet("T9a0x", sheet), E_FAIL);
}

TEST_F(ResourceTables, SheetOutlivesTheSession) {
  ORNPtr<ORNICkeSheet> sheet;
  ASSERT_EQ(Sheet("ISOUnitMapping", sheet), S_OK);
  // Destroys the session while the sheet is still held. The sheet must own or share its rows; if
  // it merely pointed into the session's tables, the next read would use freed memory.
  session_.reset();
  EXPECT_EQ(Text(sheet->GetCell(2, 2)), "mm");
}

TEST_F(ResourceTables, MissingTableAndInjectedFailures) {
  ORNPtr<ORNICkeSheet> sheet;
  EXPECT_EQ(Sheet("NoSuchTable", sheet), E_FAIL);
  EXPECT_EQ(Sheet("isounitmapping", sheet), E_FAIL);  // names are exact

  auto& faults = session_->GetFaults();
  faults.FailOperation("ORNIEnsResource::GetResourceTable");
  EXPECT_EQ(Sheet("ISOUnitMapping", sheet), E_FAIL);
  // Faults stay set up until they are cleared or used, so they are removed before the next step,
  // which needs a working lookup.
  faults.Clear();

  ASSERT_EQ(Sheet("ISOUnitMapping", sheet), S_OK);
  faults.FailOperation("ORNICkeSheet::GetRowCount");
  faults.FailOperation("ORNICkeSheet::GetRow");
  faults.FailOperation("ORNICkeSheet::GetCell");
  // These methods have no result code, so a failure looks like an empty sheet: 0 rows, and null
  // for a row or cell that does exist.
  EXPECT_EQ(sheet->GetRowCount(), 0);
  EXPECT_EQ(sheet->GetRow(1), nullptr);
  EXPECT_EQ(nullptr, sheet->GetCell(1, 1));
  faults.Clear();

  // The refusal is limited to this late type. Sheet then stops at its first query and returns
  // E_NOINTERFACE before any table is asked for.
  faults.RefuseInterface("ORNIEnsResource", ORN_PIPING_LATE_TYPE);
  EXPECT_EQ(Sheet("ISOUnitMapping", sheet), E_NOINTERFACE);
}

// The tables version moves with everything that may change what a table
// read answers, and stays while nothing does.
TEST_F(ResourceTables, TheTablesVersionMovesWhenTablesOrFaultsChange) {
  auto resource = QueryOnTransient<ORNIEnsResource>("ORNPiping");
  auto version = Query<ORNIEnsResourceVersion>(resource);
  ASSERT_TRUE(version);
  auto& faults = session_->GetFaults();
  std::uint64_t last = version->GetTablesVersion();
  // Compares with the last version seen and remembers the new one, so each check covers just what
  // happened since the check before. Adding a call between two checks changes what the second one
  // tests. Only a difference counts, not its direction.
  const auto moved = [&] {
    const std::uint64_t now = version->GetTablesVersion();
    const bool changed = now != last;
    last = now;
    return changed;
  };
  ORNPtr<ORNICkeSheet> sheet;
  ASSERT_EQ(Sheet("Quoted", sheet), S_OK);
  (void)sheet->GetRowCount();
  (void)sheet->GetCell(2, 1);
  EXPECT_FALSE(moved()) << "reads";
  session_->GetTables().Put("New", {{"K"}});
  EXPECT_TRUE(moved()) << "a table put";
  session_->GetTables().Remove("New");
  EXPECT_TRUE(moved()) << "a table removed";
  // Lets five reads of a cell pass before one fails. Setting it up already moves the version,
  // since later reads may now answer differently.
  faults.FailOperation("ORNICkeSheet::GetCell", 5);
  EXPECT_TRUE(moved()) << "a failure set up";
  (void)sheet->GetRowCount();
  EXPECT_FALSE(moved()) << "a call the failure does not count";
  (void)sheet->GetCell(2, 1);
  // This read still succeeds, but it uses up one of the five and so brings the failure nearer.
  // Whoever keeps answers by version must therefore ask again, while the row count read before it,
  // an operation the fault does not name, leaves the version alone.
  EXPECT_TRUE(moved()) << "a call it counts";
  faults.RefuseInterface("ORNICkeSheetRowIndex");
  EXPECT_TRUE(moved()) << "a refusal set up";
  faults.Clear();
  EXPECT_TRUE(moved()) << "faults cleared";

  // Refused, the host answers as one without a version.
  faults.RefuseInterface("ORNIEnsResourceVersion");
  // The resource itself is still there; only the version query comes back empty. Callers have to
  // be ready to work without a version.
  EXPECT_FALSE(Query<ORNIEnsResourceVersion>(resource));
  faults.Clear();
}

}  // namespace
