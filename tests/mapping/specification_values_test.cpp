/*
 * Covers one service that reads two tables: one of symbols, with their components and an attribute
 * name taken from the header, and one of component options. For a symbol it prefers the row of the
 * given end style and then falls back to a default row, chosen by the length of the symbol; a
 * switch decides whether end styles count. Another switch governs the attribute name. Switches and
 * tables stay in the session, so the loops set what they depend on again for each case.
 */
#include "mapping/specification_values.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;
using mapping_test::Take;

class SpecificationValues : public MappingTest {
 protected:
  ORNPtr<ORNEPipSpecificationValues> service_ = MakeObject<ORNEPipSpecificationValues>();
  // The base TearDown closes the session, so the service is released ahead of it.
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
  // "symbol/component" as shown, and the result code.
  HRESULT Symbol(const char* name, const char* end_style, std::string& shown) {
    const ORNUnicodeString input(name);
    // Holds empty text when no end style is given, but then a null pointer is passed instead of
    // its address. That keeps "none given" apart from an empty style; for GateValve both give the
    // same symbol.
    const ORNUnicodeString style(end_style ? end_style : "");
    std::optional<ORNUnicodeString> symbol = ORNUnicodeString("stale"), component = ORNUnicodeString("stale");
    const HRESULT hr = service_->GetISOSymbol(&input, &symbol, &component, end_style ? &style : nullptr);
    shown = Shown(symbol) + "/" + Shown(component);
    return hr;
  }
};

TEST_F(SpecificationValues, GetISOSymbolPrefersTheEndStyleThenShortDefaults) {
  UseTable("ISOSymbols", "symbols/main.csv");
  // For GateValve the styles lead to different rows: FL has a row of its own with VTFL, BW takes
  // the two-character default VT, and without a style the four-character VTFL is chosen. A known
  // name with no qualifying row fails, but an unknown name succeeds with both outputs cleared.
  struct {
    const char* name;
    const char* end_style;  // null: none given
    bool generation_switch;
    HRESULT result;
    const char* shown;  // only checked on success
  } const cases[] = {
      {"GateValve", "FL", true, S_OK, "VTFL/VALVE"},   // the row for exactly that end style
      {"GateValve", "BW", true, S_OK, "VT/VALVE"},     // defaults: two characters before four
      {"GateValve", nullptr, true, S_OK, "VTFL/VALVE"},
      {"GateValve", "", true, S_OK, "VTFL/VALVE"},
      {"GateValve", "BW", false, S_OK, "VTFL/VALVE"},  // EndStyle column ignored
      {"Elbow", "BW", true, S_OK, "ELBW/ELBOW"},       // empty ISO symbol row passed over
      {"Pipe", "BW", true, S_OK, "PIPE/PIPE"},
      {"Flange", "BW", true, E_FAIL, ""},              // exact end style row must carry four characters
      {"Flange", "SW", true, E_FAIL, ""},              // rows for other end styles only, no default
      {"Weld", "BW", true, S_OK, "W/WELD"},            // a WELD default qualifies with the switch on
      {"Weld", "BW", false, S_OK, "ABC/OTHER"},
      {"NoComponent", nullptr, true, E_FAIL, ""},
      {"Short", nullptr, true, S_OK, "null/null"},     // short row matches nothing
      {"Unknown", "BW", true, S_OK, "null/null"},
      {"gatevalve", nullptr, true, S_OK, "null/null"},
  };
  for (const auto& c : cases) {
    SetSwitch(orn::sw::kPCFGeneration, c.generation_switch);
    std::string shown;
    const std::string what = std::string(c.name) + " " + (c.end_style ? c.end_style : "(none)") +
                             (c.generation_switch ? " on" : " off");
    EXPECT_EQ(Symbol(c.name, c.end_style, shown), c.result) << what;
    // After a failure the two outputs are not compared here; the header test below does expect
    // them to be cleared.
    if (c.result == S_OK) {
      EXPECT_EQ(shown, c.shown) << what;
    }
  }
}

TEST_F(SpecificationValues, GetISOSymbolHeaders) {
  // A table that is missing, holds nothing but its header or lacks a needed column fails with both
  // outputs cleared, unlike an unknown name, which succeeds.
  struct {
    const char* fixture;
    HRESULT result;
    const char* shown;
  } const cases[] = {
      {"symbols/alt_headers.csv", S_OK, "GASKET/GASKET"},
      {"symbols/parentheses.csv", S_OK, "GASKET/GASKET"},
      {"symbols/iso_header_blank.csv", E_FAIL, "null/null"},  // "ISOSymbol " is not the column
      {"symbols/no_piping_column.csv", E_FAIL, "null/null"},
      {"symbols/header_only.csv", E_FAIL, "null/null"},
      {nullptr, E_FAIL, "null/null"},
  };
  for (const auto& c : cases) {
    session_->GetTables().Remove("ISOSymbols");
    if (c.fixture != nullptr) UseTable("ISOSymbols", c.fixture);
    std::string shown;
    EXPECT_EQ(Symbol("Gasket", nullptr, shown), c.result) << (c.fixture ? c.fixture : "no table");
    EXPECT_EQ(shown, c.shown) << (c.fixture ? c.fixture : "no table");
  }
}

TEST_F(SpecificationValues, PipingSymbolAttributeNameFromTheHeader) {
  // Success with empty text means that there is no name to give. The demands on the header differ
  // from GetISOSymbol: a table without the piping column succeeds here but fails there, and
  // alt_headers.csv serves there but yields no name here.
  struct {
    const char* fixture;  // null: no table
    bool owner_switch;
    HRESULT result;
    const char* name;
  } const cases[] = {
      {"symbols/main.csv", true, S_OK, "V_SymbolName"},
      {"symbols/main.csv", false, S_OK, ""},
      {nullptr, false, S_OK, ""},  // the table is not read with the switch off
      {nullptr, true, E_FAIL, ""},
      {"symbols/alt_headers.csv", true, S_OK, ""},
      {"symbols/parentheses.csv", true, S_OK, "V_Kind"},
      {"symbols/no_piping_column.csv", true, S_OK, ""},
      {"symbols/header_only.csv", true, E_FAIL, ""},
  };
  for (const auto& c : cases) {
    session_->GetTables().Remove("ISOSymbols");
    if (c.fixture != nullptr) UseTable("ISOSymbols", c.fixture);
    SetSwitch(orn::sw::kISOGenInstanceAttribute, c.owner_switch);
    // The preset shows that the text is emptied when there is no name, with the switch off too.
    ORNUnicodeString name("stale");
    const std::string what = std::string(c.fixture ? c.fixture : "no table") + (c.owner_switch ? " on" : " off");
    EXPECT_EQ(service_->GetPipingSymbolAttributeName(name), c.result) << what;
    EXPECT_EQ(name.Utf8(), c.name) << what;
  }
}

TEST_F(SpecificationValues, ComponentOptionsInOrderOfLastOccurrence) {
  UseTable("ISOComponentOptions", "options/main.csv");
  // An identifier without options is a failure, not the S_FALSE that ListWeldAttributeNames gives
  // for a type without names.
  struct {
    const char* identifier;
    HRESULT result;
    std::vector<std::string> options;
  } const cases[] = {
      {"VALVE-1", S_OK, {"A", "B"}},
      {"FLANGE-1", S_OK, {"X"}},  // the short row is skipped
      {"VALVE-2", E_FAIL, {}},    // only empty options
      {" VALVE-1", E_FAIL, {}},   // the caller's identifier is not trimmed
      {"NONE", E_FAIL, {}},
  };
  for (const auto& c : cases) {
    const ORNUnicodeString id(c.identifier);
    ORNIStringList* list = nullptr;
    EXPECT_EQ(service_->ListComponentOptions(&id, &list), c.result) << c.identifier;
    // On failure no list is left with the caller to release, and Take accepts the null pointer.
    if (c.result != S_OK) {
      EXPECT_EQ(list, nullptr) << c.identifier;
    }
    EXPECT_EQ(Take(list), c.options) << c.identifier;
  }
}

TEST_F(SpecificationValues, ComponentOptionTableProblems) {
  const char* const fixtures[] = {nullptr, "options/header_only.csv", "options/option_case.csv"};
  for (const char* fixture : fixtures) {
    session_->GetTables().Remove("ISOComponentOptions");
    if (fixture != nullptr) UseTable("ISOComponentOptions", fixture);
    const ORNUnicodeString id("VALVE-1");
    ORNIStringList* list = nullptr;
    EXPECT_EQ(service_->ListComponentOptions(&id, &list), E_FAIL) << (fixture ? fixture : "no table");
    EXPECT_EQ(list, nullptr);
    Take(list);
  }
}

TEST_F(SpecificationValues, NullArguments) {
  const ORNUnicodeString text("Gasket");
  std::optional<ORNUnicodeString> a, b;
  ORNIStringList* list = nullptr;
  // The final null in these calls is the end style, which is optional; the refusals come from the
  // name and the two outputs.
  EXPECT_EQ(service_->GetISOSymbol(nullptr, &a, &b, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOSymbol(&text, nullptr, &b, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->GetISOSymbol(&text, &a, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->ListComponentOptions(nullptr, &list), E_INVALIDARG);
  EXPECT_EQ(service_->ListComponentOptions(&text, nullptr), E_INVALIDARG);
}

}  // namespace
