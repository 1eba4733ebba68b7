// The table access the mapping services share: the row lookup answers the
// same through this host's row index and, on a host without one, by a scan
// of the cells.
#include "mapping/table_access.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// What a generation run keeps of its tables (RunTables): the same answers as
// reading afresh, whatever changes in the middle of the run.
namespace run_tables {

using mapping_test::MappingTest;
using mapping_test::Shown;

const std::vector<std::vector<std::string>> kMapping = {
    {"AttributeName", "ISOgenAttributeName", "Type"},
    {"V_PartNumber", "ITEM-CODE", "Component"},
    {"V_Line", "PIPELINE-REFERENCE", "Pipeline"},
};

class RunTablesTest : public MappingTest {
 protected:
  // "hr name" of one attribute-name lookup.
  std::string Lookup(const char* type, const char* keyword) {
    const ORNUnicodeString t(type), k(keyword);
    std::optional<ORNUnicodeString> name;
    bool instance = false;
    const HRESULT hr = service_->GetAttributeName(&t, &k, &name, &instance);
    return std::to_string(hr) + " " + Shown(name);
  }
  void SetUp() override {
    MappingTest::SetUp();
    session_->GetTables().Put("ISOAttributeMapping", kMapping);
    service_ = MakeObject<ORNEPipISOAttributeMapping>();
  }
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
  ORNPtr<ORNEPipISOAttributeMapping> service_;
};

TEST_F(RunTablesTest, ATableChangedInTheMiddleOfARunIsReadAgainAtItsNextCall) {
  const mapping::RunTables run;
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_PartNumber");
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_PartNumber");  // now from what the run keeps
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOgenAttributeName", "Type"},
                                                    {"V_Code", "ITEM-CODE", "Component"}});
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Code");
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Code");
  session_->GetTables().Remove("ISOAttributeMapping");
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), std::to_string(E_FAIL) + " null");
}

// The calls of a run give what reading afresh gives, call for call, whether
// a fault is set up before the run or after its first calls, fails at once or
// after some calls, or refuses an interface.
TEST_F(RunTablesTest, FaultsFireAsWhenEveryCallReadsAfresh) {
  struct Fault {
    const char* operation;  // or the interface refused
    bool refusal;
    int after;
  };
  const Fault faults[] = {
      {"ORNIEnsResource::GetResourceTable", false, 0}, {"ORNIEnsResource::GetResourceTable", false, 2},
      {"ORNICkeSheet::GetRowCount", false, 0},         {"ORNICkeSheet::GetRowCount", false, 3},
      {"ORNICkeSheet::GetRow", false, 0},              {"ORNICkeSheet::GetRow", false, 1},
      {"ORNICkeSheet::GetRow", false, 4},              {"ORNICkeSheetRowIndex::FindRow", false, 0},
      {"ORNICkeSheetRowIndex::FindRow", false, 2},     {"ORNIEnsResource", true, 0},
      {"ORNICkeSheet", true, 0},                       {"ORNICkeSheetRowIndex", true, 0},
      {"ORNIEnsResourceVersion", true, 0},
  };
  const char* const keywords[] = {"ITEM-CODE", "PIPELINE-REFERENCE", "ITEM-CODE", "NONE", "ITEM-CODE"};
  for (const Fault& fault : faults) {
    for (const int set_at : {0, 2}) {  // before the first call, or after two
      SCOPED_TRACE(std::string(fault.operation) + " after " + std::to_string(fault.after) + ", set at call " +
                   std::to_string(set_at));
      std::vector<std::string> afresh, kept;
      for (const bool in_run : {false, true}) {
        Faults().Clear();
        std::optional<mapping::RunTables> run;
        if (in_run) run.emplace();
        auto& answers = in_run ? kept : afresh;
        for (int call = 0; call < 10; ++call) {
          if (call == set_at) {
            if (fault.refusal) {
              Faults().RefuseInterface(fault.operation);
            } else {
              Faults().FailOperation(fault.operation, fault.after);
            }
          }
          const char* keyword = keywords[call % 5];
          answers.push_back(Lookup(keyword[0] == 'P' ? "Pipeline" : "Component", keyword));
        }
      }
      EXPECT_EQ(kept, afresh);
      // A fault that fails at once fires at the first call after it is set up.
      if (!fault.refusal && fault.after == 0) {
        EXPECT_NE(kept[static_cast<std::size_t>(set_at)], "0 V_PartNumber");
      }
    }
  }
  Faults().Clear();
}

// A run keeps host objects between calls (the table it read) and lets them
// go at its end; the next run reads its tables again, here another project's.
TEST_F(RunTablesTest, TwoRunsDoNotShareWhatTheyKept) {
  const std::size_t before = orn::LiveObjectCount();
  {
    const mapping::RunTables run;
    EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_PartNumber");
    EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_PartNumber");
    EXPECT_GT(orn::LiveObjectCount(), before);
  }
  EXPECT_EQ(orn::LiveObjectCount(), before);

  session_.reset();
  filehost::LoadErrors errors;
  session_ = filehost::Session::Open(PCFGEN_FIXTURES "/mapping/project", errors);
  ASSERT_TRUE(session_);
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOgenAttributeName", "Type"},
                                                    {"V_Other", "ITEM-CODE", "Component"}});
  {
    const mapping::RunTables run;
    EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Other");
    EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Other");
  }
  EXPECT_EQ(orn::LiveObjectCount(), before);
}

// Outside a run a call holds nothing once it returns, and sees every change.
TEST_F(RunTablesTest, DirectCallsOutsideARunReadAfresh) {
  const std::size_t before = orn::LiveObjectCount();
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_PartNumber");
  EXPECT_EQ(orn::LiveObjectCount(), before);
  {
    const mapping::RunTables run;
    (void)Lookup("Component", "ITEM-CODE");
  }
  // A run that ended leaves nothing armed.
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOgenAttributeName", "Type"},
                                                    {"V_Code", "ITEM-CODE", "Component"}});
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Code");
  EXPECT_EQ(orn::LiveObjectCount(), before);
  Faults().FailOperation("ORNICkeSheet::GetRowCount", 1);
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), "0 V_Code");
  EXPECT_EQ(Lookup("Component", "ITEM-CODE"), std::to_string(E_FAIL) + " null");
  Faults().Clear();
}

}  // namespace run_tables
