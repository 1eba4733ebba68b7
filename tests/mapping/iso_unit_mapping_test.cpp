/*
 * Tests the unit lookup by dimension, which can be narrowed by a standard held in the service, and
 * the separate question whether the table knows that standard. SetStandard stores the standard on
 * the object, so it comes before the calls that depend on it, and a session switch decides whether
 * the unit lookup honours it. HasStandard works without the switch and compares more strictly.
 */
#include "mapping/iso_unit_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

constexpr const char* kTable = "ISOUnitMapping";

class UnitMapping : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOUnitMapping> service_ = MakeObject<ORNEPipISOUnitMapping>();
  // Gives up the service while the session is still open; left to the member's own destruction it
  // would outlast the session.
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
  HRESULT Unit(const char* dimension, std::string& shown) {
    const ORNUnicodeString input(dimension);
    std::optional<ORNUnicodeString> unit = ORNUnicodeString("stale");
    const HRESULT hr = service_->GetISOUnit(&input, &unit);
    shown = Shown(unit);
    return hr;
  }
};

TEST_F(UnitMapping, UnitsByDimensionAndStandard) {
  UseTable(kTable, "unit/main.csv");
  // With the switch on, the standard must match that of the row, and there is no return to rows
  // without one: DIN and Length give no unit, although the empty standard gives mm.
  struct {
    bool by_standard;
    const char* standard;
    const char* dimension;
    const char* unit;
  } const cases[] = {
      {false, "", "Length", "mm"},
      {false, "ANSI", "Length", "mm"},           // the standard counts only with the switch
      {false, "", "Co-ordinates", "m"},          // a blank unit does not qualify
      {false, "", "Weight", "kg"},
      {false, "", "length", "null"},             // same letter case required
      {false, "", "Bolt length", "mm"},          // no bolt length row: the unit of Length
      {false, "", "Bolt diameter", "null"},      // a row "bolt diameter" blocks the fallback
      {true, "ANSI", "Length", "in"},
      {true, "ANSI", "NominalSize", "in"},       // " ansi" trimmed, equal ignoring case
      {true, "ANSI", "Weight", "null"},          // no standard cell: the empty standard
      {true, "", "Weight", "kg"},
      {true, "", "Length", "mm"},
      {true, "DIN", "Length", "null"},
  };
  for (const auto& c : cases) {
    // Switch and standard both outlive a pass of the loop, so both are set again for each case,
    // the empty standard included.
    SetSwitch(orn::sw::kPCFGeneStep2, c.by_standard);
    ASSERT_EQ(service_->SetStandard(c.standard), S_OK);
    std::string unit;
    EXPECT_EQ(Unit(c.dimension, unit), S_OK) << c.dimension;
    EXPECT_EQ(unit, c.unit) << c.dimension << " standard '" << c.standard << "' switch " << c.by_standard;
  }
}

// GetISOUnit reads "LA_3DF_PCFGeneStep2" in its domain: a failing variable
// status read leaves the standard in force.
TEST_F(UnitMapping, TheStandardSwitchIsTheDomainRead) {
  UseTable(kTable, "unit/main.csv");
  SetSwitch(orn::sw::kPCFGeneStep2, true);
  session_->GetFaults().FailOperation("ORNEnsTechVariable::GetVariableStatus");
  ASSERT_EQ(service_->SetStandard("ANSI"), S_OK);
  std::string unit;
  EXPECT_EQ(Unit("Length", unit), S_OK);
  // A switch taken as off would give "mm", the unit without a standard; "in" shows that ANSI was
  // applied despite the failing read.
  EXPECT_EQ(unit, "in");
}

TEST_F(UnitMapping, HasStandardComparesExactly) {
  UseTable(kTable, "unit/main.csv");
  SetSwitch(orn::sw::kPCFGeneStep2, true);  // not consulted
  // The table holds ANSI and, with a leading blank, " ansi", so both spellings are found after
  // trimming. "Ansi" is not, although GetISOUnit matches standards ignoring case.
  struct {
    const char* standard;
    bool has;
  } const cases[] = {{"ANSI", true}, {"ansi", true}, {"Ansi", false}, {"", true}, {"DIN", false}};
  for (const auto& c : cases) {
    ASSERT_EQ(service_->SetStandard(c.standard), S_OK);
    // Set to the opposite of the expected answer, so an output left unwritten fails the test.
    bool has = !c.has;
    EXPECT_EQ(service_->HasStandard(&has), S_OK) << c.standard;
    EXPECT_EQ(has, c.has) << c.standard;
  }
}

TEST_F(UnitMapping, TableProblems) {
  struct {
    const char* what;
    const char* fixture;
    HRESULT unit_result;
    HRESULT has_result;
  } const cases[] = {
      {"no table", nullptr, E_FAIL, E_FAIL},
      {"header only", "unit/header_only.csv", S_OK, S_OK},
      {"no standard column", "unit/no_standard.csv", S_OK, S_OK},
  };
  for (const auto& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    std::string unit;
    EXPECT_EQ(Unit("Weight", unit), c.unit_result) << c.what;
    EXPECT_EQ(unit, "null") << c.what;
    // Must come back false even when HasStandard fails for lack of a table.
    bool has = true;
    EXPECT_EQ(service_->HasStandard(&has), c.has_result) << c.what;
    EXPECT_FALSE(has) << c.what;
  }
}

TEST_F(UnitMapping, ArgumentsAndReservedOperation) {
  const ORNUnicodeString input("Length");
  std::optional<ORNUnicodeString> unit;
  EXPECT_EQ(service_->GetISOUnit(nullptr, &unit), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOUnit(&input, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->HasStandard(nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->ReservedUnitOperation(), E_FAIL);
}

}  // namespace
