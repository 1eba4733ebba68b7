// Symbol resolution and classification of components against a small symbol table.
#include "generation/classification.h"

#include <gtest/gtest.h>

#include "filehost/model.h"
#include "filehost/session.h"

namespace {

class Classification : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/classify", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
  }
  // Gives an owning pointer. In a call such as Object(id).Get() the temporary lives until the full
  // expression ends, so the raw pointer is good for that call but must not be kept.
  ORNPtr<ORNBaseUnknown> Object(const char* id) { return session_->GetModel().FindObject(id); }

  std::unique_ptr<filehost::Session> session_;
};

TEST_F(Classification, SymbolsComeFromPartTypeOrDiscipline) {
  struct Case {
    const char* id;
    const char* symbol;
    const char* end_style;
  };
  const Case cases[] = {
      {"PIPE-EMPTY", "PIPE", ""},        // an unset route is a pipe
      {"PIPE-UNSET", "PIPE", ""},
      {"FL-UNSET", "", ""},              // any other unset part has no symbol
      {"FL-1", "WeldNeckFlange", "BW"},
      {"SUP-1", "Support", ""},          // a support without a type name: its reference's discipline
  };
  for (const auto& c : cases) {
    // Both outputs start as "stale" so that an expected empty text proves the call cleared them.
    // It returns S_OK even when there is no symbol.
    ORNUnicodeString symbol("stale"), end_style("stale");
    EXPECT_EQ(generation::ResolveSymbolName(Object(c.id).Get(), symbol, end_style), S_OK) << c.id;
    EXPECT_EQ(symbol.Utf8(), c.symbol) << c.id;
    EXPECT_EQ(end_style.Utf8(), c.end_style) << c.id;
  }
  ORNUnicodeString symbol, end_style;
  // A null part is treated like one without a symbol, not as a failure.
  EXPECT_EQ(generation::ResolveSymbolName(nullptr, symbol, end_style), S_OK);
  EXPECT_TRUE(symbol.IsEmpty());
}

TEST_F(Classification, SkeyKeywordAndCodeFromTheSymbolTable) {
  struct Case {
    const char* id;
    const char* symbol;
    const char* option;  // null: none
    HRESULT result;
    int code;
    const char* keyword;
    const char* skey;
  };
  const Case cases[] = {
      {"FL-1", "WeldNeckFlange", nullptr, S_OK, 100, "FLANGE", "FLWN"},
      {"FL-1", "WeldNeckFlange", "SW", S_OK, 100, "FLANGE", "FLSO"},
      {"GK-1", "Gasket", nullptr, S_OK, 120, "GASKET", ""},          // SKEY buffer untouched
      {"XS-1", "CrossSetOn", nullptr, S_OK, 71, "CROSS-SET-ON", "XSON"},
      {"LONG-1", "Balloon", nullptr, S_OK, -1, "MISC-COMPONENT", ""},  // long symbol: code unchanged
      {"FL-1", "NoSuchSymbol", nullptr, E_FAIL, -1, "", ""},
      {"FL-1", "", nullptr, E_FAIL, -1, "", ""},
      {"FL-1", "WeldNeckFlange", "", E_FAIL, -1, "", ""},             // given but empty option
  };
  for (const auto& c : cases) {
    // No expected code in the table is -1 unless the call left it alone. That happens on failure,
    // but also for Balloon, which succeeds with a keyword and an unchanged code; S_OK alone does
    // not mean that code was set.
    int code = -1;
    ORNUnicodeString keyword;
    generation::SkeyBuffer skey;
    // No option and an empty option are different inputs, so the text alone is not enough and null
    // is passed for none. WeldNeckFlange gives FLWN without an option and FLSO with SW, and fails
    // with an empty one.
    const ORNUnicodeString option(c.option ? c.option : "");
    const HRESULT hr = generation::ClassifyComponent(Object(c.id).Get(), c.symbol, c.option ? &option : nullptr,
                                                     code, keyword, skey);
    EXPECT_EQ(hr, c.result) << c.symbol;
    EXPECT_EQ(code, c.code) << c.symbol;
    EXPECT_EQ(keyword.Utf8(), c.keyword) << c.symbol;
    EXPECT_STREQ(skey.text, c.skey) << c.symbol;
  }
}

// The whole text has to match: another case or a trailing blank makes a keyword unknown, and
// unknown gives 0.
TEST(TypeCodeOfKeyword, ExactKeywordsOnly) {
  EXPECT_EQ(generation::TypeCodeOfKeyword("FLANGE"), 100);
  EXPECT_EQ(generation::TypeCodeOfKeyword("flange"), 0);
  EXPECT_EQ(generation::TypeCodeOfKeyword("FLANGE "), 0);
  EXPECT_EQ(generation::TypeCodeOfKeyword("Y-PIECE-FABRICATED"), 320);
  EXPECT_EQ(generation::TypeCodeOfKeyword("ANGLE_BEND"), 10);
  EXPECT_EQ(generation::TypeCodeOfKeyword(""), 0);
}

TEST_F(Classification, RefusedSymbolServiceFailsClassificationButNotResolution) {
  session_->GetFaults().RefuseInterface("ORNICluSpecificationValues");
  // The preset x shows that resolution empties the symbol while still returning S_OK, so a caller
  // has to test the text and not just the result. Classification cannot do without the service and
  // returns E_FAIL.
  ORNUnicodeString symbol("x"), end_style;
  EXPECT_EQ(generation::ResolveSymbolName(Object("FL-1").Get(), symbol, end_style), S_OK);
  EXPECT_TRUE(symbol.IsEmpty());
  int code = 0;
  ORNUnicodeString keyword;
  generation::SkeyBuffer skey;
  EXPECT_EQ(generation::ClassifyComponent(Object("FL-1").Get(), "WeldNeckFlange", nullptr, code, keyword, skey),
            E_FAIL);
}

}  // namespace
