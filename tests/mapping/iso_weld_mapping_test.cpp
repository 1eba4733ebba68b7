/*
 * Checks how an ordered pair of end styles is turned into a weld type, along with the results for
 * null arguments and unusable tables. The first row matching both styles settles the answer, even
 * when its type is empty. Tables, faults and recorded panels live in the session, so the loop over
 * table problems resets them before each call.
 */
#include "mapping/iso_weld_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

constexpr const char* kTable = "ISOWeldMapping";

class WeldMapping : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOWeldMapping> service_ = MakeObject<ORNEPipISOWeldMapping>();
  // The service goes first because the base TearDown destroys the session.
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
};

TEST_F(WeldMapping, FirstRowOfTheOrderedPairDecides) {
  UseTable(kTable, "weld/types.csv");
  // Success does not mean that a type was found: a pair without a row gives S_OK with the output
  // cleared, and so do two empty styles. E_FAIL marks a matching row without a type, as with SW
  // and SW.
  const struct {
    const char* style1;
    const char* style2;
    HRESULT result;
    const char* type;
  } cases[] = {
      {"BW", "FL", S_OK, "T1"},
      {"FL", "BW", S_OK, "null"},  // the pair is ordered
      {"BW", "BW", S_OK, "BW-WELD"},  // cells trimmed
      {" BW", "BW", S_OK, "null"},    // the input is not
      {"bw", "fl", S_OK, "null"},
      {"SW", "SW", E_FAIL, "null"},   // first row empty, the later one is not consulted
      {"PE", "PE", S_OK, "PE-WELD"},  // a short row matches nothing
      {"", "", S_OK, "null"},
  };
  for (const auto& c : cases) {
    const ORNUnicodeString style1(c.style1), style2(c.style2);
    std::optional<ORNUnicodeString> type = ORNUnicodeString("stale");
    EXPECT_EQ(service_->GetISOWeldType(&style1, &style2, &type), c.result) << c.style1 << "/" << c.style2;
    EXPECT_EQ(Shown(type), c.type) << c.style1 << "/" << c.style2;
  }
}

TEST_F(WeldMapping, NullArgumentsAndTheReservedOperation) {
  const ORNUnicodeString style("BW");
  std::optional<ORNUnicodeString> type;
  EXPECT_EQ(service_->GetISOWeldType(nullptr, &style, &type), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOWeldType(&style, nullptr, &type), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOWeldType(&style, &style, nullptr), E_INVALIDARG);
  // The reserved operation answers S_OK here, unlike those of the end style and unit services,
  // which answer E_FAIL.
  EXPECT_EQ(service_->ReservedWeldOperation(), S_OK);
}

TEST_F(WeldMapping, TableProblems) {
  // Trouble in reaching the sheet is an error, but a sheet whose cells cannot be read or whose
  // type column is not recognised gives S_OK without a value.
  const struct {
    const char* what;
    const char* fixture;
    const char* refuse;
    const char* fail_operation;
    HRESULT result;
  } cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL},
      {"header only", "weld/types_header_only.csv", nullptr, nullptr, S_OK},
      {"weld type header in other letter case", "weld/types_no_type.csv", nullptr, nullptr, S_OK},
      {"resource query refused", "weld/types.csv", "ORNIEnsResource", nullptr, E_NOINTERFACE},
      {"sheet query refused", "weld/types.csv", "ORNICkeSheet", nullptr, E_NOINTERFACE},
      {"cells unreadable", "weld/types.csv", nullptr, "ORNICkeSheet::GetCell", S_OK},
  };
  const ORNUnicodeString style1("BW"), style2("FL");
  for (const auto& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);
    // Emptied per case so that the check below sees just what this call recorded.
    session_->GetRuntime().panels.clear();
    std::optional<ORNUnicodeString> type = ORNUnicodeString("stale");
    EXPECT_EQ(service_->GetISOWeldType(&style1, &style2, &type), c.result) << c.what;
    EXPECT_FALSE(type) << c.what;
    EXPECT_TRUE(session_->GetRuntime().panels.empty()) << c.what;  // only the bolt services show it
  }
}

}  // namespace
