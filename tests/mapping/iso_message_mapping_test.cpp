/*
 * Drives two message lookups, one for imbedded messages and one for joints, over the same table
 * and compares the result code and three output texts. The mode picks which keys count: 1 the type
 * and 2 the skey for an imbedded message; 3 the type with the first style, 4 both skeys and 5 both
 * styles for a joint. A lookup that finds nothing succeeds and leaves the texts as they were, so a
 * caller of the joint lookup has to look at its found flag.
 */
#include "mapping/iso_message_mapping.h"

#include "mapping_fixture.h"

namespace {

using mapping_test::MappingTest;

constexpr const char* kTable = "ISOMessageMapping";

class MessageMapping : public MappingTest {
 protected:
  ORNPtr<ORNEPipISOMessageMapping> service_ = MakeObject<ORNEPipISOMessageMapping>();
  // The service is a member of this class and would otherwise live until the fixture object is
  // destroyed, after the base TearDown has closed the session. It is released first for that
  // reason.
  void TearDown() override {
    service_.Reset();
    MappingTest::TearDown();
  }
};

// Columns 7, 8, 9 joined by "|", "keep" when left untouched.
struct Texts3 {
  ORNUnicodeString c7{"keep"}, c8{"keep"}, c9{"keep"};
  // A column written as empty text stays distinguishable from one not written: for the last column
  // the first shows nothing after the bar, the second shows "keep".
  std::string Joined() const { return c7.Utf8() + "|" + c8.Utf8() + "|" + c9.Utf8(); }
};

TEST_F(MessageMapping, ImbeddedMessageOfTypeOrSkey) {
  UseTable(kTable, "message/main.csv");
  // The key that the mode does not select is ignored: mode 2 with FLANGE and "flwn" finds nothing
  // although mode 1 finds FLANGE. An empty selected key is refused, whatever the other one holds.
  // Quotation marks belong to the returned text.
  const struct {
    int mode;
    const char* type;
    const char* skey;
    HRESULT result;
    const char* texts;
  } cases[] = {
      {2, "", "FLWN", S_OK, "\"WELD NECK\"|MESSAGE-SQUARE|"},
      {2, "FLANGE", "flwn", S_OK, "keep|keep|keep"},  // imbedded lookups are exact
      {1, "FLANGE", "", S_OK, "V_Name|MESSAGE-ROUND|DIMENSIONED"},
      {1, "VALVE", "", S_OK, "\"CHECK\"|MESSAGE-SQUARE|"},  // kind "IMBEDDED" ignores letter case
      {1, "GASKET", "", S_OK, "keep|keep|keep"},            // a short row matches nothing
      {1, "Type", "", S_OK, "keep|keep|keep"},              // the header row is of neither kind
      {1, "TEE", "", S_OK, "keep|keep|keep"},               // a "Component" row
      {0, "FLANGE", "FLWN", E_INVALIDARG, "keep|keep|keep"},
      {-1, "FLANGE", "FLWN", E_INVALIDARG, "keep|keep|keep"},
      {3, "FLANGE", "FLWN", E_INVALIDARG, "keep|keep|keep"},
      {1, "", "FLWN", E_INVALIDARG, "keep|keep|keep"},
      {2, "FLANGE", "", E_INVALIDARG, "keep|keep|keep"},
  };
  for (const auto& c : cases) {
    Texts3 t;
    EXPECT_EQ(service_->GetImbeddedMessage(c.mode, c.type, c.skey, t.c7, t.c8, t.c9), c.result)
        << c.mode << " " << c.type << "/" << c.skey;
    EXPECT_EQ(t.Joined(), c.texts) << c.mode << " " << c.type << "/" << c.skey;
  }
}

TEST_F(MessageMapping, ComponentMessageOfAJoint) {
  UseTable(kTable, "message/main.csv");
  // A selected key left empty gives E_FAIL, for example mode 4 with FLWN and no second skey. Of
  // the tested modes that select no keys, -1 is refused while 1 and 7 succeed with found false.
  const struct {
    int mode;
    const char* type;
    const char* skey1;
    const char* style1;
    const char* skey2;
    const char* style2;
    HRESULT result;
    bool found;
    const char* texts;
  } cases[] = {
      {3, "flange", "", "bw", "", "", S_OK, true, "\"FIELD WELD\"|MESSAGE-CIRCLE|"},  // kind and cells ignore case
      {4, "", "flwn", "", "vv", "", S_OK, true, "\"FLANGE/VALVE\"|MESSAGE-TRIANGLE|"},
      {4, "", "VV", "", "FLWN", "", S_OK, false, "keep|keep|keep"},  // the pair is ordered
      {5, "", "", "FL", "", "BW", S_OK, true, "\"FL-BW\"|MESSAGE-SQUARE|"},
      {5, "", "", "BW", "", "FL", S_OK, false, "keep|keep|keep"},
      {3, "VALVE", "", "FL", "", "", S_OK, false, "keep|keep|keep"},  // empty type cells never match
      {3, "TEE", "", "BW", "", "", S_OK, false, "keep|keep|keep"},    // short row
      {3, "", "", "BW", "", "", E_FAIL, false, "keep|keep|keep"},
      {3, "FLANGE", "", "", "", "", E_FAIL, false, "keep|keep|keep"},
      {4, "", "FLWN", "", "", "", E_FAIL, false, "keep|keep|keep"},
      {5, "", "", "", "", "BW", E_FAIL, false, "keep|keep|keep"},
      {-1, "FLANGE", "FLWN", "BW", "VV", "FL", E_INVALIDARG, false, "keep|keep|keep"},
      {7, "FLANGE", "FLWN", "BW", "VV", "FL", S_OK, false, "keep|keep|keep"},  // other modes match nothing
      {1, "FLANGE", "", "BW", "", "", S_OK, false, "keep|keep|keep"},
  };
  for (const auto& c : cases) {
    Texts3 t;
    // Starts true so that an expected false proves the service wrote the flag, on the failing
    // paths too.
    bool found = true;
    EXPECT_EQ(service_->GetComponentMessage(c.mode, c.type, c.skey1, c.style1, c.skey2, c.style2, t.c7, t.c8, t.c9,
                                            found),
              c.result)
        << "mode " << c.mode << " " << c.type << c.skey1 << c.style1;
    EXPECT_EQ(found, c.found) << "mode " << c.mode << " " << c.type << c.skey1 << c.style1;
    EXPECT_EQ(t.Joined(), c.texts) << "mode " << c.mode << " " << c.type << c.skey1 << c.style1;
  }
}

TEST_F(MessageMapping, TheFirstRowIsExaminedToo) {
  UseTable(kTable, "message/first_row_counts.csv");
  Texts3 t;
  // No line is skipped as a header: this match comes from the first row. The header of main.csv is
  // passed over because its kind cell matches neither kind.
  EXPECT_EQ(service_->GetImbeddedMessage(1, "VALVE", "", t.c7, t.c8, t.c9), S_OK);
  EXPECT_EQ(t.Joined(), "\"FIRST\"|MESSAGE-SQUARE|INFO");
}

TEST_F(MessageMapping, TableProblems) {
  const struct {
    const char* what;
    const char* fixture;
    const char* refuse;
    const char* fail_operation;
    HRESULT result;
  } cases[] = {
      {"no table", nullptr, nullptr, nullptr, E_FAIL},
      {"header only", "message/header_only.csv", nullptr, nullptr, S_OK},
      {"resource query refused", "message/main.csv", "ORNIEnsResource", nullptr, E_FAIL},
      {"sheet query refused", "message/main.csv", "ORNICkeSheet", nullptr, E_FAIL},
      {"rows unreadable", "message/main.csv", nullptr, "ORNICkeSheet::GetRowCount", E_FAIL},
      {"cells unreadable", "message/main.csv", nullptr, "ORNICkeSheet::GetCell", S_OK},
  };
  for (const auto& c : cases) {
    session_->GetTables().Remove(kTable);
    if (c.fixture != nullptr) UseTable(kTable, c.fixture);
    // A fault stays armed across calls, which lets one arming cover both lookups below, so it must
    // be cleared before the next case.
    Faults().Clear();
    if (c.refuse != nullptr) Faults().RefuseInterface(c.refuse);
    if (c.fail_operation != nullptr) Faults().FailOperation(c.fail_operation);
    Texts3 t;
    EXPECT_EQ(service_->GetImbeddedMessage(2, "", "FLWN", t.c7, t.c8, t.c9), c.result) << c.what;
    bool found = true;
    EXPECT_EQ(service_->GetComponentMessage(5, "", "", "FL", "", "BW", t.c7, t.c8, t.c9, found), c.result) << c.what;
    EXPECT_FALSE(found) << c.what;
    EXPECT_EQ(t.Joined(), "keep|keep|keep") << c.what;
    EXPECT_TRUE(session_->GetRuntime().panels.empty()) << c.what;
  }
}

}  // namespace
