/*
 * Checks the lookup from an end style to its ISO code, using tables that the tests load into an
 * open session. Result code and output are both compared because they say different things: a
 * style without a row succeeds with no value, while a matching row without a code fails. The base
 * fixture opens a new session per test, so tables do not carry over from one test to the next.
 */
#include "mapping/iso_end_style_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

constexpr const char* kTable = "ISOEndStyleMapping";

class EndStyleMapping : public MappingTest {
 protected:
  HRESULT Lookup(const char* end_style, std::string& shown) {
    auto service = MakeObject<ORNEPipISOEndStyleMapping>();
    const ORNUnicodeString input(end_style);
    // The preset text exposes an output that is not written: where "null" is expected, the service
    // must have cleared it, on E_FAIL as well as on S_OK.
    std::optional<ORNUnicodeString> iso = ORNUnicodeString("stale");
    const HRESULT hr = service->GetISOEndStyle(&input, &iso);
    shown = Shown(iso);
    return hr;
  }
};

TEST_F(EndStyleMapping, FirstTrimmedMatchDecides) {
  UseTable(kTable, "end_style/main.csv");
  struct {
    const char* end_style;
    HRESULT result;
    const char* iso;
  } const cases[] = {
      {"BW", S_OK, "BW"},       // cells " BW " are trimmed
      {" BW", S_OK, "null"},    // the caller's text is not
      {"FL", S_OK, "FL"},
      {"SW", E_FAIL, "null"},   // first row for SW has no code; the second is not consulted
      {"SC", S_OK, "SCR"},
      {"BW X FL", S_OK, "BW"},
      {"PL", S_OK, "null"},     // short row matches nothing
      {"bw", S_OK, "null"},
      {"XX", S_OK, "null"},
  };
  for (const auto& c : cases) {
    std::string iso;
    EXPECT_EQ(Lookup(c.end_style, iso), c.result) << c.end_style;
    EXPECT_EQ(iso, c.iso) << c.end_style;
  }
}

TEST_F(EndStyleMapping, TableProblems) {
  struct {
    const char* what;
    const char* fixture;
    HRESULT result;
  } const cases[] = {
      {"no table", nullptr, E_FAIL},
      {"header only", "end_style/header_only.csv", S_OK},
      {"ISOGenEndStyle is not the column", "end_style/capital_g.csv", S_OK},
  };
  for (const auto& c : cases) {
    // The cases share one session, so the previous table is removed first; the case without a
    // fixture then runs without one.
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    std::string iso;
    EXPECT_EQ(Lookup("BW", iso), c.result) << c.what;
    EXPECT_EQ(iso, "null") << c.what;
  }
}

TEST_F(EndStyleMapping, ArgumentsAndReservedOperation) {
  auto service = MakeObject<ORNEPipISOEndStyleMapping>();
  const ORNUnicodeString input("BW");
  std::optional<ORNUnicodeString> iso;
  // Null pointers have their own code, E_INVALIDARG, distinct from the E_FAIL of a missing table.
  EXPECT_EQ(service->GetISOEndStyle(nullptr, &iso), E_INVALIDARG);
  EXPECT_EQ(service->GetISOEndStyle(&input, nullptr), E_INVALIDARG);
  EXPECT_EQ(service->ReservedEndStyleOperation(), E_FAIL);
}

}  // namespace
