/*
 * Exercises two operations on one table of weld attributes: fetching the value for a type and
 * name, and listing the names of a type. They read rows differently: the value comes from the
 * first matching row with its type cell trimmed, while the list compares type cells as they stand
 * and orders names by their last occurrence. So a listed name may have no value, and a name with a
 * value may not be listed.
 */
#include "mapping/iso_weld_attribute_values.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;
using mapping_test::Shown;
using mapping_test::Take;

constexpr const char* kTable = "ISOWeldAttributeValues";
using Strings = std::vector<std::string>;

class WeldAttributeValues : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOWeldAttributeValues> service_ = MakeObject<ORNEPipISOWeldAttributeValues>();
  // Runs the release ahead of the base TearDown, so the service does not outlive the session it
  // reads from.
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
};

TEST_F(WeldAttributeValues, ValueOfTheFirstRowOfTypeAndName) {
  UseTable(kTable, "weld/attributes.csv");
  // A missing row and a blank value differ: the first succeeds without a value, the second fails.
  // Letter case counts for the type, so "bw" finds nothing where "BW" finds 1.
  const struct {
    const char* type;
    const char* name;
    HRESULT result;
    const char* value;
  } cases[] = {
      {"BW", "WELD-NUMBER", S_OK, "USER-DEFINED"},  // the type cell "BW " is trimmed
      {"BW", " TEXT", S_OK, "padded"},              // the name is not trimmed, the value is
      {"BW", "TEXT", S_OK, "null"},
      {"BW", "A", S_OK, "1"},
      {"BW", "EMPTY", E_FAIL, "null"},  // blank value, even with a later filled row
      {"BW", "SHORT", S_OK, "null"},    // a short row matches nothing
      {"FW", "A", S_OK, "fw"},
      {"bw", "A", S_OK, "null"},
      {"XX", "A", S_OK, "null"},
  };
  for (const auto& c : cases) {
    const ORNUnicodeString type(c.type), name(c.name);
    std::optional<ORNUnicodeString> value = ORNUnicodeString("stale");
    EXPECT_EQ(service_->GetWeldAttributeValue(&type, &name, &value), c.result) << c.type << "/" << c.name;
    EXPECT_EQ(Shown(value), c.value) << c.type << "/" << c.name;
  }
}

TEST_F(WeldAttributeValues, NamesOnceEachAtTheirLastRow) {
  UseTable(kTable, "weld/attributes.csv");
  // EMPTY and SHORT are listed although the value lookup gives E_FAIL for one and no value for the
  // other. WELD-NUMBER is listed under "BW " alone, while the value lookup finds it under "BW".
  const struct {
    const char* type;
    HRESULT result;
    Strings names;
  } cases[] = {
      {"BW", S_OK, {" TEXT", "B", "A", "EMPTY", "SHORT"}},  // untrimmed: "BW " is another type
      {"BW ", S_OK, {"WELD-NUMBER"}},
      {"FW", S_OK, {"A"}},
      {"GW", S_FALSE, {}},  // only an empty name
      {"XX", S_FALSE, {}},
  };
  for (const auto& c : cases) {
    const ORNUnicodeString type(c.type);
    ORNIStringList* names = nullptr;
    EXPECT_EQ(service_->ListWeldAttributeNames(&type, &names), c.result) << c.type;
    // S_FALSE passes a SUCCEEDED test, so a caller has to check the pointer too: no empty list is
    // handed out.
    if (c.result == S_FALSE) {
      EXPECT_EQ(names, nullptr) << c.type;
    }
    // Take adopts the pointer and releases the list, so names must not be used afterwards; a null
    // pointer gives an empty vector.
    EXPECT_EQ(Take(names), c.names) << c.type;
  }
}

TEST_F(WeldAttributeValues, NullArgumentsAreRefused) {
  const ORNUnicodeString text("BW");
  std::optional<ORNUnicodeString> value;
  ORNIStringList* names = nullptr;
  EXPECT_EQ(service_->GetWeldAttributeValue(nullptr, &text, &value), E_INVALIDARG);
  EXPECT_EQ(service_->GetWeldAttributeValue(&text, nullptr, &value), E_INVALIDARG);
  EXPECT_EQ(service_->GetWeldAttributeValue(&text, &text, nullptr), E_INVALIDARG);
  EXPECT_EQ(service_->ListWeldAttributeNames(nullptr, &names), E_INVALIDARG);
  EXPECT_EQ(service_->ListWeldAttributeNames(&text, nullptr), E_INVALIDARG);
}

TEST_F(WeldAttributeValues, TableProblems) {
  // A refused query passes through as E_NOINTERFACE. Without a name column the value lookup merely
  // finds nothing, while listing fails; a missing value column does not disturb the listing.
  const struct {
    const char* what;
    const char* fixture;
    const char* refuse;
    const char* fail_operation;
    HRESULT value_result;
    HRESULT list_result;
  } cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL, E_FAIL},
      {"header only", "weld/attributes_header_only.csv", nullptr, nullptr, S_OK, E_FAIL},
      {"no value column", "weld/attributes_no_value.csv", nullptr, nullptr, S_OK, S_OK},
      {"no name column", "weld/attributes_no_name.csv", nullptr, nullptr, S_OK, E_FAIL},
      {"resource query refused", "weld/attributes.csv", "ORNIEnsResource", nullptr, E_NOINTERFACE, E_NOINTERFACE},
      {"sheet query refused", "weld/attributes.csv", "ORNICkeSheet", nullptr, E_NOINTERFACE, E_NOINTERFACE},
      {"cells unreadable", "weld/attributes.csv", nullptr, "ORNICkeSheet::GetCell", S_OK, S_FALSE},
  };
  const ORNUnicodeString type("BW"), name("A");
  for (const auto& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);
    std::optional<ORNUnicodeString> value = ORNUnicodeString("stale");
    EXPECT_EQ(service_->GetWeldAttributeValue(&type, &name, &value), c.value_result) << c.what;
    EXPECT_FALSE(value) << c.what;
    ORNIStringList* names = nullptr;
    EXPECT_EQ(service_->ListWeldAttributeNames(&type, &names), c.list_result) << c.what;
    const Strings listed = Take(names);
    // Listing succeeds just in the case without a value column, where A is the one name expected
    // for type BW.
    EXPECT_EQ(listed, c.list_result == S_OK ? Strings{"A"} : Strings{}) << c.what;
  }
}

}  // namespace
