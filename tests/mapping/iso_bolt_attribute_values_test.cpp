/*
 * Checks the lookup that turns a bolt identifier into two parallel lists, attribute names from the
 * header and values from the matching row. Each test registers a CSV fixture, calls the service
 * and compares both lists. The failure test also injects host faults and inspects the error panels
 * recorded in the session's runtime.
 */
#include "mapping/iso_bolt_attribute_values.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Texts;

constexpr const char* kTable = "ISOBoltAttributeValues";
using Strings = std::vector<std::string>;

class BoltAttributeValues : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOBoltAttributeValues> service_ = MakeObject<ORNEPipISOBoltAttributeValues>();
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
};

// The first row with the identifier is final even if its cell count does not fit the header, and
// both lists then stay empty. The result is S_OK there too, the same as for an unknown identifier
// such as M30x120, so the code alone does not tell a caller whether attributes were found.
TEST_F(BoltAttributeValues, FirstRowOfTheIdentifierGivesEveryOtherColumn) {
  UseTable(kTable, "bolt/attributes.csv");
  const struct {
    const char* bolt;
    Strings names, values;
  } cases[] = {
      // The second "Bolt Identifier" header is an attribute; values are not trimmed.
      {"M16x70", {"BOLT-DIA", "BOLT-LENGTH", "Bolt Identifier", "ITEM-CODE"}, {"16", " 70 ", "M16x70-ID", "BLT-16-70"}},
      {"M16x90", {"BOLT-DIA", "BOLT-LENGTH", "Bolt Identifier", "ITEM-CODE"}, {"16", "90", "", "BLT-16-90"}},
      {"M20x80", {}, {}},   // first row short: nothing, and the scan stops there
      {"M24x100", {}, {}},  // more cells than the header: nothing
      {"m16x70", {}, {}},
      {"M30x120", {}, {}},
  };
  for (const auto& c : cases) {
    ORNListValORNUnicodeString names, values;
    names.Append("stale");
    values.Append("stale");
    EXPECT_EQ(service_->GetBoltAttributeValues(c.bolt, names, values), S_OK) << c.bolt;
    EXPECT_EQ(Texts(names), c.names) << c.bolt;
    EXPECT_EQ(Texts(values), c.values) << c.bolt;
  }
}

TEST_F(BoltAttributeValues, EmptyIdentifierIsRefused) {
  UseTable(kTable, "bolt/attributes.csv");
  ORNListValORNUnicodeString names, values;
  names.Append("stale");
  EXPECT_EQ(service_->GetBoltAttributeValues("", names, values), E_INVALIDARG);
  // A refused call still clears its output lists.
  EXPECT_EQ(names.Size(), 0);
}

TEST_F(BoltAttributeValues, TableProblems) {
  const struct {
    const char* what;
    const char* fixture;
    const char* refuse;
    const char* fail_operation;
    HRESULT result;
    // Whether an error panel is expected. Only the missing table raises one; a refused interface
    // is reported by its code alone, and a table that cannot be read ends in S_OK with empty
    // lists.
    bool panel;
  } cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL, true},
      {"header only", "bolt/attributes_header_only.csv", nullptr, nullptr, S_OK, false},
      {"identifier header in other letter case", "bolt/attributes_no_id.csv", nullptr, nullptr, S_OK, false},
      {"resource query refused", "bolt/attributes.csv", "ORNIEnsResource", nullptr, E_NOINTERFACE, false},
      {"cells unreadable", "bolt/attributes.csv", nullptr, "ORNICkeSheet::GetCell", S_OK, false},
      {"header row unreadable", "bolt/attributes.csv", nullptr, "ORNICkeSheet::GetRow", S_OK, false},
  };
  for (const auto& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);
    auto& panels = session_->GetRuntime().panels;
    panels.clear();
    ORNListValORNUnicodeString names, values;
    // Keeps diagnostics out of the test log. GoogleTest allows one stderr capture at a time, so
    // each pass has to end its own before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(service_->GetBoltAttributeValues("M16x70", names, values), c.result) << c.what;
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(names.Size(), 0) << c.what;
    EXPECT_EQ(values.Size(), 0) << c.what;
    // Fatal on purpose: panels[0] is read below and must exist.
    ASSERT_EQ(panels.size(), c.panel ? 1u : 0u) << c.what;
    if (c.panel) {
      EXPECT_EQ(panels[0].error_type, 1);
      EXPECT_FALSE(panels[0].flag);
    }
  }
}

}  // namespace
