/*
 * Runs the attribute mapping service against small tables and checks its three queries: one
 * keyword to an attribute name, the keywords of a type, and the keywords of a type and source.
 * Most tests put a CSV fixture under the table name with UseTable, call the service and compare
 * the HRESULT together with the outputs. Several outputs are seeded with values that the call has
 * to overwrite. The failure test changes table and host faults inside one loop, so it resets both
 * itself before each case.
 */
#include "mapping/iso_attribute_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;
using mapping_test::Take;
using mapping_test::Texts;

// The failure test removes the table by the same name under which UseTable registers it; with
// another spelling the table of the previous case would stay in place.
constexpr const char* kTable = "ISOAttributeMapping";

class AttributeMapping : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOAttributeMapping> service_ = MakeObject<ORNEPipISOAttributeMapping>();
  void TearDown() override {
    // Released before the base class tears down, so that this member keeps no service object alive
    // during that step.
    service_.Reset();
    MappingTest::TearDown();
  }
};

// One lookup and its expected outcome. If the result is not S_OK, only the HRESULT is compared and
// the last two fields play no part.
struct NameCase {
  const char* type;
  const char* keyword;
  bool owner_switch;
  HRESULT result;
  const char* name;  // "null" for none
  // True needs both the switch and an owner cell that reads exactly "Instance":
  // Component/ITEM-CODE gives true with the switch on and false with it off.
  bool instance;
};

// The first row whose type and keyword both equal the inputs decides, with no trimming and no
// folding of case. Finding no row is not an error: "item-code" gives S_OK without a name. A
// matching row with an empty name gives E_FAIL instead.
TEST_F(AttributeMapping, GetAttributeNameFindsTheFirstExactRow) {
  UseTable(kTable, "attribute/lookup.csv");
  const NameCase cases[] = {
      {"Component", "ITEM-CODE", false, S_OK, "V_PartNumber", false},
      {"Component", "ITEM-CODE", true, S_OK, "V_PartNumber", true},
      {"Component", "DESCRIPTION", true, S_OK, "V_Description", false},  // owner "instance" is not "Instance"
      {"Component", "MATERIAL", false, E_FAIL, "null", false},           // first row empty, second not consulted
      {"Component", "PIPING-SPEC", true, S_OK, "null", false},           // type cell " Component"
      {"Pipeline", "PIPELINE-REFERENCE", true, S_OK, "V_Line", false},   // row without an owner cell
      {"Spool", "SPOOL-IDENTIFIER", true, S_OK, "V_SpoolName", true},
      {"Component", "SHORT-KEY", false, S_OK, "null", false},            // short row matches nothing
      {"Component", "WEIGHT", true, S_OK, "V_Weight", false},
      {"Component", "item-code", false, S_OK, "null", false},
      {"Equipment", "ITEM-CODE", false, S_OK, "null", false},
  };
  for (const NameCase& c : cases) {
    SetSwitch(orn::sw::kISOGenInstanceAttribute, c.owner_switch);
    const ORNUnicodeString type(c.type), keyword(c.keyword);
    // Both outputs start out wrong on purpose: a lookup without a match has to clear the name and
    // set instance to false, not leave them as they were.
    std::optional<ORNUnicodeString> name = ORNUnicodeString("stale");
    bool instance = true;
    EXPECT_EQ(service_->GetAttributeName(&type, &keyword, &name, &instance), c.result) << c.type << "/" << c.keyword;
    if (c.result == S_OK) {
      EXPECT_EQ(Shown(name), c.name) << c.type << "/" << c.keyword;
      EXPECT_EQ(instance, c.instance) << c.type << "/" << c.keyword << " switch " << c.owner_switch;
    }
  }
}

TEST_F(AttributeMapping, RightmostDuplicateHeaderIsUsed) {
  UseTable(kTable, "attribute/duplicate_header.csv");
  const ORNUnicodeString type("Component"), keyword("ITEM-CODE");
  std::optional<ORNUnicodeString> name;
  bool instance = false;
  EXPECT_EQ(service_->GetAttributeName(&type, &keyword, &name, &instance), S_OK);
  EXPECT_EQ(Shown(name), "V_PartNumber");
}

// A repeated keyword is listed once, at the position of its last occurrence: rows A, B, A would
// give B, A. A type without a usable keyword gives S_FALSE and no list object, not an empty list.
TEST_F(AttributeMapping, ListKeepsEachKeywordAtItsLastRow) {
  UseTable(kTable, "attribute/list.csv");
  struct {
    const char* type;
    HRESULT result;
    std::vector<std::string> keywords;
  } const cases[] = {
      {"Component", S_OK, {"B", "A"}},
      {"Support", S_FALSE, {}},  // only empty keywords
      {"Spool", S_FALSE, {}},
      {"", S_FALSE, {}},  // the short row has no type cell at all
  };
  for (const auto& c : cases) {
    const ORNUnicodeString type(c.type);
    ORNIStringList* list = nullptr;
    EXPECT_EQ(service_->ListISOAttributeNames(&type, &list), c.result) << c.type;
    if (c.result != S_OK) {
      EXPECT_EQ(list, nullptr) << c.type;
    }
    // In the S_FALSE cases the pointer is still null here, and Take has to give an empty vector
    // for it.
    EXPECT_EQ(Take(list), c.keywords) << c.type;
  }
}

// The result and the keywords are separate: Component ends with E_FAIL because of its last
// matching row, yet K1 and K2 are still delivered. Spool shows that an empty list comes with S_OK
// here, unlike the S_FALSE of ListISOAttributeNames.
TEST_F(AttributeMapping, GetISOAttributeNamesTakesTheResultOfTheLastMatchingRow) {
  UseTable(kTable, "attribute/rule.csv");
  struct {
    const char* type;
    const char* source;
    HRESULT result;
    std::vector<std::string> keywords;
  } const cases[] = {
      {"Component", "KORVELANDIUM-DEFINED", E_FAIL, {"K1", "K2"}},
      {"Pipeline", "KORVELANDIUM-DEFINED", S_OK, {"P1"}},
      {"Spool", "KORVELANDIUM-DEFINED", S_OK, {}},
      {"Component", "USER-DEFINED", S_OK, {"U1"}},
  };
  for (const auto& c : cases) {
    const ORNUnicodeString type(c.type), source(c.source);
    ORNListValORNUnicodeString keywords;
    // The call must empty the list before it appends; otherwise "stale" would precede K1 and would
    // also show up in the empty Spool result.
    keywords.Append("stale");
    EXPECT_EQ(service_->GetISOAttributeNames(&type, &source, &keywords), c.result) << c.type << "/" << c.source;
    EXPECT_EQ(Texts(keywords), c.keywords) << c.type << "/" << c.source;
  }
}

// The three operations against one table set-up; each gives its code.
struct FailureCase {
  const char* what;
  const char* fixture;         // null: no table
  const char* refuse;          // interface refused, or null
  const char* fail_operation;  // host operation made to fail, or null
  HRESULT result;
};

TEST_F(AttributeMapping, TableProblemsFailEveryOperation) {
  const FailureCase cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL},
      {"header only", "attribute/header_only.csv", nullptr, nullptr, E_FAIL},
      {"keyword header in other letter case", "attribute/keyword_case.csv", nullptr, nullptr, E_FAIL},
      {"no type column", "attribute/no_type.csv", nullptr, nullptr, E_FAIL},
      {"resource query refused", "attribute/rule.csv", "ORNIEnsResource", nullptr, E_NOINTERFACE},
      {"sheet query refused", "attribute/rule.csv", "ORNICkeSheet", nullptr, E_NOINTERFACE},
      {"table lookup fails", "attribute/rule.csv", nullptr, "ORNIEnsResource::GetResourceTable", E_FAIL},
      {"row count unreadable", "attribute/rule.csv", nullptr, "ORNICkeSheet::GetRowCount", E_FAIL},
      {"header row unreadable", "attribute/rule.csv", nullptr, "ORNICkeSheet::GetRow", E_FAIL},
  };
  // These inputs do find K1 in attribute/rule.csv when nothing is disturbed, so in the cases that
  // use that table the failure comes from the injected fault and not from a missing row.
  const ORNUnicodeString type("Component"), keyword("K1"), source("KORVELANDIUM-DEFINED");
  for (const FailureCase& c : cases) {
    // Without the removal, the "no table" case would depend on what ran before it. New faults are
    // armed last, after the table is in place, so they cannot disturb UseTable.
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);

    std::optional<ORNUnicodeString> name;
    bool instance = true;
    EXPECT_EQ(service_->GetAttributeName(&type, &keyword, &name, &instance), c.result) << c.what;
    EXPECT_FALSE(name) << c.what;
    EXPECT_FALSE(instance) << c.what;

    ORNIStringList* list = nullptr;
    EXPECT_EQ(service_->ListISOAttributeNames(&type, &list), c.result) << c.what;
    EXPECT_EQ(list, nullptr) << c.what;
    // EXPECT_EQ lets the test go on, so a list returned against expectation is released here and
    // does not leak.
    if (list != nullptr) list->Release();

    ORNListValORNUnicodeString keywords;
    EXPECT_EQ(service_->GetISOAttributeNames(&type, &source, &keywords), c.result) << c.what;
    EXPECT_EQ(keywords.Size(), 0) << c.what;
  }
}

// Each call has exactly one null argument. No table is set up, and a missing table would give
// E_FAIL, so E_INVALIDARG shows that the arguments are checked before the table is looked up.
TEST_F(AttributeMapping, NullArgumentsAreRefusedWithoutTouchingTheHost) {
  const ORNUnicodeString text("Component");
  std::optional<ORNUnicodeString> name;
  bool instance = false;
  ORNIStringList* list = nullptr;
  ORNListValORNUnicodeString keywords;
  EXPECT_EQ(service_->GetAttributeName(nullptr, &text, &name, &instance), E_INVALIDARG);
  EXPECT_EQ(service_->GetAttributeName(&text, nullptr, &name, &instance), E_INVALIDARG);
  EXPECT_EQ(service_->GetAttributeName(&text, &text, nullptr, &instance), E_INVALIDARG);
  EXPECT_EQ(service_->GetAttributeName(&text, &text, &name, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->ListISOAttributeNames(nullptr, &list), E_INVALIDARG);
  EXPECT_EQ(service_->ListISOAttributeNames(&text, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOAttributeNames(nullptr, &text, &keywords), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOAttributeNames(&text, nullptr, &keywords), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOAttributeNames(&text, &text, nullptr), E_INVALIDARG);
}

}  // namespace
