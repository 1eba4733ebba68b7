/*
 * Checks how the bolt mapping service picks a bolt and its quantity from a table by size, with
 * optional filters on end style, rating, standard, sub part type and specification. Two switches
 * decide which filter columns count, so the cases pair switch settings with inputs, and Switches
 * has to run before the service is called. Check makes the full lookup and compares both texts,
 * while other tests use the variant that takes the size alone. The failure test removes tables or
 * injects host faults and also inspects the error panels.
 */
#include "mapping/iso_bolt_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;

constexpr const char* kTable = "ISOBoltMapping";

class BoltMapping : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOBoltMapping> service_ = MakeObject<ORNEPipISOBoltMapping>();
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
  // Sets both switches every time, so that no case inherits a setting from the one before it.
  void Switches(bool filters, bool spec) {
    SetSwitch(orn::sw::kPCFGeneration, filters);
    SetSwitch(orn::sw::kBoltSpec, spec);
  }
};

struct BoltCase {
  bool filters;  // LA_3DF_PCFGeneration
  bool spec;     // LA_3DF_BoltSpec
  const char* size;
  const char* end_style;
  const char* rating;
  const char* standard;
  const char* sub_part_type;
  const char* specification;
  const char* bolt;  // "" when none
  const char* quantity;
};

// Expects S_OK even when no row fits; an empty bolt and quantity are the only sign of that. Both
// start as "stale", so a lookup that leaves them untouched fails the comparison.
void Check(ORNEPipISOBoltMapping& service, const BoltCase& c) {
  ORNUnicodeString bolt("stale"), quantity("stale");
  EXPECT_EQ(service.GetBoltMapping(c.size, c.end_style, c.rating, c.standard, c.sub_part_type, c.specification,
                                   bolt, quantity),
            S_OK)
      << c.size << "/" << c.end_style;
  EXPECT_EQ(bolt.Utf8(), c.bolt) << c.size << "/" << c.end_style << "/" << c.rating << " filters " << c.filters;
  EXPECT_EQ(quantity.Utf8(), c.quantity) << c.size << "/" << c.end_style;
}

// Rows are tried in table order and the first one that passes every filter wins. For DN50, FL,
// PN16 the BW row fails on end style and the "*" row gives M16-ANY. With an empty or "<Unset>" end
// style that filter does not apply, and the earlier BW row gives M16-BW.
TEST_F(BoltMapping, FirstRowOfTheSizeThatTheFiltersAccept) {
  UseTable(kTable, "bolt/filters.csv");
  const BoltCase cases[] = {
      {false, false, "DN50", "FL", "PN40", "", "", "", "M16-BW", "4"},        // switch off: size alone decides
      {true, false, "DN50", "FL", "PN16", "", "", "", "M16-ANY", "4"},        // "*" after BW; cells trimmed
      {true, false, "DN50", "<Unset>", "", "", "", "", "M16-BW", "4"},
      {true, false, "DN50", "", "", "", "", "", "M16-BW", "4"},
      {true, false, "DN50", "BW", "PN40", "", "", "", "", ""},               // rating rejects both rows
      {true, false, "DN80", "FL", "PN40", "", "", "", "M16x90", "8"},         // empty end style cell matches
      {true, false, "DN100", "FL", "", "", "", "", "M16x75", "8"},            // size cell trimmed
      {true, false, " DN100", "FL", "", "", "", "", "", ""},                  // the input is not trimmed
      {true, false, "DN100", "fl", "", "", "", "", "", ""},                   // exact comparison
      {true, false, "DN150", "FL", "PN16", "", "", "", "M20x80", "8"},        // a short row matches nothing
      {false, false, "DN150", "FL", "PN16", "", "", "", "M20-SHORT", "8"},    // unless its filters are not read
      {true, false, "DN200", "FL", "PN16", "ASME", "", "", "M20x90", "12"},
      {true, false, "DN200", "FL", "PN16", "EN1092", "WN", "", "", ""},
      {true, false, "DN200", "FL", "PN16", "<Unset>", "<Unset>", "", "M20x85", "12"},
      {true, false, "dn50", "", "", "", "", "", "", ""},
      {true, false, "DN300", "", "", "", "", "", "", ""},
  };
  for (const BoltCase& c : cases) {
    Switches(c.filters, c.spec);
    Check(*service_, c);
  }
}

// In this column "*" is plain text: it finds the row that holds "*" and does not stand for other
// values, so SS300 finds nothing. An empty input, "<Unset>" or "<AnyValue>" asks for a row whose
// specification counts as empty, which is why M16-CS150 is passed over for M16-PLAIN when both
// switches are on.
TEST_F(BoltMapping, SpecificationFilterHasNoWildcard) {
  UseTable(kTable, "bolt/piping_class.csv");
  const BoltCase cases[] = {
      {true, true, "DN50", "FL", "", "", "", "CS150", "M16-CS150", "4"},
      {true, true, "DN50", "FL", "", "", "", "<AnyValue>", "M16-PLAIN", "4"},
      {true, true, "DN50", "FL", "", "", "", "<Unset>", "M16-PLAIN", "4"},
      {true, true, "DN50", "FL", "", "", "", "", "M16-PLAIN", "4"},
      {true, true, "DN50", "FL", "", "", "", "SS300", "", ""},
      {true, true, "DN50", "FL", "", "", "", "*", "M16-STAR", "4"},
      {true, true, "DN50", "FL", "", "", "", "<anyvalue>", "", ""},  // the input words are identical texts
      // Without the filter switch the specification cells are not read: all count as empty.
      {false, true, "DN50", "FL", "", "", "", "CS150", "", ""},
      {false, true, "DN50", "FL", "", "", "", "<AnyValue>", "M16-CS150", "4"},
      // Without the specification switch the column is not known.
      {true, false, "DN50", "FL", "", "", "", "SS300", "M16-CS150", "4"},
  };
  for (const BoltCase& c : cases) {
    Switches(c.filters, c.spec);
    Check(*service_, c);
  }
}

// The size-only lookup behaves like the full one with an empty specification. The row for CS150 is
// skipped only if both switches are on. With either one off its specification has no effect, and
// being first it wins.
TEST_F(BoltMapping, BySizeSkipsRowsWithASpecification) {
  UseTable(kTable, "bolt/piping_class.csv");
  const struct {
    bool filters, spec;
    const char* bolt;
  } cases[] = {{true, true, "M16-PLAIN"}, {false, true, "M16-CS150"}, {true, false, "M16-CS150"}};
  for (const auto& c : cases) {
    Switches(c.filters, c.spec);
    ORNUnicodeString bolt, quantity;
    EXPECT_EQ(service_->GetBoltMappingBySize("DN50", bolt, quantity), S_OK);
    EXPECT_EQ(bolt.Utf8(), c.bolt) << c.filters << c.spec;
    EXPECT_EQ(quantity.Utf8(), "4");
  }
}

// The bolt text itself tells which of the equal headers was used.
TEST_F(BoltMapping, RightmostDuplicateHeaderIsUsed) {
  UseTable(kTable, "bolt/duplicate_header.csv");
  ORNUnicodeString bolt, quantity;
  EXPECT_EQ(service_->GetBoltMappingBySize("DN50", bolt, quantity), S_OK);
  EXPECT_EQ(bolt.Utf8(), "RIGHT");
}

TEST_F(BoltMapping, EmptySizeIsRefused) {
  UseTable(kTable, "bolt/filters.csv");
  ORNUnicodeString bolt("stale"), quantity("stale");
  EXPECT_EQ(service_->GetBoltMappingBySize("", bolt, quantity), E_INVALIDARG);
  EXPECT_TRUE(bolt.IsEmpty());
  EXPECT_TRUE(quantity.IsEmpty());
  // An empty size is the caller's error and not a table problem, so no panel is shown to the user.
  EXPECT_TRUE(session_->GetRuntime().panels.empty());
}

struct BoltFailure {
  const char* what;
  const char* fixture;  // null: no table
  const char* refuse;
  const char* fail_operation;
  HRESULT result;
  // True where the table itself cannot be obtained, because it is missing or its lookup fails. A
  // refused interface gives E_NOINTERFACE without a panel, and a table that is found but cannot be
  // used gives S_OK with empty outputs.
  bool panel;
};

TEST_F(BoltMapping, TableProblems) {
  const BoltFailure cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL, true},
      {"table lookup fails", "bolt/filters.csv", nullptr, "ORNIEnsResource::GetResourceTable", E_FAIL, true},
      {"header only", "bolt/header_only.csv", nullptr, nullptr, S_OK, false},
      {"no quantity column", "bolt/no_quantity.csv", nullptr, nullptr, S_OK, false},
      {"resource query refused", "bolt/filters.csv", "ORNIEnsResource", nullptr, E_NOINTERFACE, false},
      {"sheet query refused", "bolt/filters.csv", "ORNICkeSheet", nullptr, E_NOINTERFACE, false},
      {"rows unreadable", "bolt/filters.csv", nullptr, "ORNICkeSheet::GetRowCount", S_OK, false},
      {"cells unreadable", "bolt/filters.csv", nullptr, "ORNICkeSheet::GetCell", S_OK, false},
  };
  // Both switches stay on for the whole loop, so every case runs with the filter and specification
  // handling active.
  Switches(true, true);
  for (const BoltFailure& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    // Faults would otherwise add up from case to case. The case's own fault is armed after this,
    // and after UseTable, so that it meets only the service call.
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);
    auto& panels = session_->GetRuntime().panels;
    // The panel list belongs to the session and outlives a pass, so it is emptied to make the
    // count below apply to this call alone.
    panels.clear();
    ORNUnicodeString bolt("stale"), quantity("stale");
    testing::internal::CaptureStderr();
    // Under the filter switch alone these arguments find M16-ANY in bolt/filters.csv, so they are
    // a lookup that can succeed on an intact table.
    EXPECT_EQ(service_->GetBoltMapping("DN50", "FL", "PN16", "", "", "", bolt, quantity), c.result) << c.what;
    (void)testing::internal::GetCapturedStderr();
    EXPECT_TRUE(bolt.IsEmpty()) << c.what;
    EXPECT_TRUE(quantity.IsEmpty()) << c.what;
    // Stops the test on a wrong count, since the checks below index the first panel.
    ASSERT_EQ(panels.size(), c.panel ? 1u : 0u) << c.what;
    if (c.panel) {
      // The expected texts come from the same message catalog and are not spelled out, so the test
      // does not depend on their wording. The message is built with one parameter, the title with
      // none.
      const ORNUnicodeString none;
      EXPECT_EQ(panels[0].error_type, 1);
      EXPECT_FALSE(panels[0].flag);
      EXPECT_EQ(panels[0].message,
                ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "PartCatalog", &none, 1, ORNUnicodeString()).Utf8());
      EXPECT_EQ(panels[0].title,
                ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "NoResourceTable.Title", nullptr, 0, ORNUnicodeString())
                    .Utf8());
    }
  }
}

}  // namespace
