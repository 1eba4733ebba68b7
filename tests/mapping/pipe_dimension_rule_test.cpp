/*
 * Tests the lookup of an ISO size for a nominal size. The tested outcomes without a size are
 * failures, not empty successes: a missing table, no matching row and null arguments give E_FAIL.
 * A matching row without a size does not end the search.
 */
#include "mapping/pipe_dimension_rule.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;

constexpr const char* kTable = "ISONominalSizeMapping";

class PipeDimensionRule : public MappingTest {
 protected:
  HRESULT Size(const char* nominal, std::string& shown) {
    auto service = MakeObject<ORNEPipeDimensionRule>();
    const ORNUnicodeString input(nominal);
    std::optional<ORNUnicodeString> size = ORNUnicodeString("stale");
    const HRESULT hr = service->GetISOGenSize(&input, &size);
    shown = Shown(size);
    return hr;
  }
};

TEST_F(PipeDimensionRule, FirstRowWithASizeWins) {
  UseTable(kTable, "size/main.csv");
  // DN80 shows the difference from the end style lookup, where an empty first match ends the
  // search with E_FAIL.
  struct {
    const char* nominal;
    HRESULT result;
    const char* size;
  } const cases[] = {
      {"DN50", S_OK, "50"},
      {"DN80", S_OK, "80"},        // the row with an empty size is passed over
      {"DN100", S_OK, "100"},      // cell " DN100 " trimmed
      {"DN100 ", E_FAIL, "null"},  // the caller's size is not
      {"DN150", E_FAIL, "null"},   // short row
      {"DN200", E_FAIL, "null"},
  };
  for (const auto& c : cases) {
    std::string size;
    EXPECT_EQ(Size(c.nominal, size), c.result) << c.nominal;
    EXPECT_EQ(size, c.size) << c.nominal;
  }
}

TEST_F(PipeDimensionRule, TableProblemsAndArgumentsFail) {
  std::string size;
  // Has to run before the first UseTable, since it relies on the project having no such table when
  // the session opens.
  EXPECT_EQ(Size("DN50", size), E_FAIL);  // no table
  UseTable(kTable, "size/header_only.csv");
  EXPECT_EQ(Size("DN50", size), E_FAIL);
  EXPECT_EQ(size, "null");

  auto service = MakeObject<ORNEPipeDimensionRule>();
  const ORNUnicodeString input("DN50");
  std::optional<ORNUnicodeString> out;
  EXPECT_EQ(service->GetISOGenSize(nullptr, &out), E_FAIL);  // this service answers E_FAIL, not E_INVALIDARG
  EXPECT_EQ(service->GetISOGenSize(&input, nullptr), E_FAIL);
  EXPECT_EQ(service->ReservedSizeOperation(), E_FAIL);
}

}  // namespace
