// Symbol resolution and classification of components against a small symbol
// table and a company rule, and the type table the run dispatches on.
#include "mapping/classification.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/runtime.h"
#include "mapping/table_access.h"
#include "output/pcf_output.h"
#include "text_compare.h"
#include "vocabulary/vocabulary.h"

namespace {

namespace fs = std::filesystem;

// Components of a small model are turned into a symbol name, then into a type code, keyword and
// SKEY, from the symbol table or from the company rule. The rule is consulted only when its switch
// is on and "SKEY" is among its keywords; otherwise the table decides. The fixture opens a session
// for each test but no error log, because a failing rule list has a different result with and
// without one. Tests that need the log open it before classifying and close it to read it. The
// type table is checked without a session.
class Classification : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/classify", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
    log_path_ = fs::temp_directory_path() / ("pcfgen-classify-" + std::to_string(::getpid()) + ".log");
  }
  // The shared PCF output is reset here because a test may end with its log still open.
  void TearDown() override {
    pcf::ThePcfOutput().Reset();
    session_.reset();
    fs::remove(log_path_);
  }
  ORNPtr<ORNBaseUnknown> Object(const char* id) { return session_->GetModel().FindObject(id); }
  void RuleOn() { session_->GetSettings().switches[orn::sw::kPCFBL] = true; }
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  void OpenLog() { ASSERT_EQ(pcf::ThePcfOutput().OpenErrorLog(ORNUnicodeString(log_path_.string())), S_OK); }
  // Unlike a log that is restarted after reading, this one stays closed, and later calls in the
  // same test run without a log.
  std::string CloseLog() {
    EXPECT_EQ(pcf::ThePcfOutput().CloseErrorLog(), S_OK);
    return pcfgen::test::ReadFile(log_path_);
  }

  std::unique_ptr<filehost::Session> session_;
  fs::path log_path_;
};

// One expected outcome of a classification without an option. An empty skey means that the buffer
// was left as it started.
struct ClassCase {
  const char* id;
  const char* symbol;
  HRESULT result;
  int code;  // starts at -1
  const char* keyword;
  const char* skey;
};

void ExpectClasses(const std::function<ORNPtr<ORNBaseUnknown>(const char*)>& object, const ClassCase* cases,
                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ClassCase& c = cases[i];
    SCOPED_TRACE(c.id);
    int code = -1;
    ORNUnicodeString keyword;
    mapping::Skey skey;
    EXPECT_EQ(mapping::ClassifyComponent(object(c.id).Get(), c.symbol, nullptr, code, keyword, skey), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(keyword.Utf8(), c.keyword);
    EXPECT_STREQ(skey.c_str(), c.skey);
  }
}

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
    // Both texts start as "stale", so a row that expects "" passes only if the call clears them.
    ORNUnicodeString symbol("stale"), end_style("stale");
    EXPECT_EQ(mapping::ResolveSymbolName(Object(c.id).Get(), symbol, end_style), S_OK) << c.id;
    EXPECT_EQ(symbol.Utf8(), c.symbol) << c.id;
    EXPECT_EQ(end_style.Utf8(), c.end_style) << c.id;
  }
  ORNUnicodeString symbol, end_style;
  // A null object is no error here; it just has no symbol.
  EXPECT_EQ(mapping::ResolveSymbolName(nullptr, symbol, end_style), S_OK);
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
      {"NZ-1", "Nozzle", nullptr, S_OK, 180, "NOZZLE", ""},
      {"XS-1", "CrossSetOn", nullptr, S_OK, 71, "CROSS-SET-ON", "XSON"},
      {"LONG-1", "Balloon", nullptr, S_OK, -1, "MISC-COMPONENT", ""},  // long symbol: code unchanged
      {"FL-1", "NoSuchSymbol", nullptr, E_FAIL, -1, "", ""},
      {"FL-1", "", nullptr, E_FAIL, -1, "", ""},
      {"FL-1", "WeldNeckFlange", "", E_FAIL, -1, "", ""},             // given but empty option
  };
  for (const auto& c : cases) {
    int code = -1;
    ORNUnicodeString keyword;
    mapping::Skey skey;
    const ORNUnicodeString option(c.option ? c.option : "");
    const HRESULT hr = mapping::ClassifyComponent(Object(c.id).Get(), c.symbol, c.option ? &option : nullptr,
                                                     code, keyword, skey);
    EXPECT_EQ(hr, c.result) << c.symbol;
    EXPECT_EQ(code, c.code) << c.symbol;
    EXPECT_EQ(keyword.Utf8(), c.keyword) << c.symbol;
    EXPECT_STREQ(skey.c_str(), c.skey) << c.symbol;
  }
}

TEST_F(Classification, RefusedSymbolServiceFailsClassificationButNotResolution) {
  session_->GetFaults().RefuseInterface("ORNICluSpecificationValues");
  ORNUnicodeString symbol("x"), end_style;
  EXPECT_EQ(mapping::ResolveSymbolName(Object("FL-1").Get(), symbol, end_style), S_OK);
  EXPECT_TRUE(symbol.IsEmpty());
  int code = 0;
  ORNUnicodeString keyword;
  mapping::Skey skey;
  EXPECT_EQ(mapping::ClassifyComponent(Object("FL-1").Get(), "WeldNeckFlange", nullptr, code, keyword, skey),
            E_FAIL);
}

// With "LA_3DF_PCFBL" on and "SKEY" among the rule's keywords, the rule gives
// the SKEY and no ISO component is known: only GASKET and NOZZLE get a code.
TEST_F(Classification, TheRuleGivesTheSkey) {
  RuleOn();
  // The log is opened first so that the empty text at the end proves that no row reported a
  // failure.
  OpenLog();
  const ClassCase cases[] = {
      {"FL-1", "WeldNeckFlange", S_OK, -1, "", "FLRG"},           // an SKEY, but no type from the rule
      {"GK-1", "Gasket", S_OK, 120, "GASKET", ""},                // SKEY buffer untouched
      {"NZ-1", "Nozzle", S_OK, 180, "NOZZLE", ""},
      {"LONG-1", "Balloon", S_OK, 0, "BALLOON", ""},              // a special word without a type
      {"XS-1", "CrossSetOn", S_OK, -1, "CROSS-SET-ON", ""},       // a long text is the keyword alone
  };
  ExpectClasses([this](const char* id) { return Object(id); }, cases, std::size(cases));
  EXPECT_EQ(CloseLog(), "");  // nothing to report
}

TEST_F(Classification, TheRuleCountsOnlyWithItsSwitchAndItsSkeyKeyword) {
  // One expectation serves both halves. "FLWN" comes from the symbol table, whereas the rule would
  // give "FLRG", so the SKEY shows which source was used.
  const ClassCase from_table[] = {{"FL-1", "WeldNeckFlange", S_OK, 100, "FLANGE", "FLWN"}};
  ExpectClasses([this](const char* id) { return Object(id); }, from_table, 1);  // switch off
  RuleOn();
  // Put replaces the whole table, and its first row holds the column names. The only keyword left
  // to the rule is now "COMPONENT-ATTRIBUTE1", so the switch alone does not bring the rule in.
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOGenAttributeName", "Type"},
                                                    {"KORVELANDIUM-DEFINED", "COMPONENT-ATTRIBUTE1", "Component"}});
  ExpectClasses([this](const char* id) { return Object(id); }, from_table, 1);  // no SKEY keyword
}

// A failing keyword list is logged and the symbol table decides; with no log
// open to take the line, the classification fails.
TEST_F(Classification, AFailingRuleKeywordListIsLoggedOrFails) {
  RuleOn();
  // The second data row has no keyword, and that makes the whole list fail although "SKEY" stands
  // in the row before it.
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOGenAttributeName", "Type"},
                                                    {"KORVELANDIUM-DEFINED", "SKEY", "Component"},
                                                    {"KORVELANDIUM-DEFINED", "", "Component"}});
  OpenLog();
  const ClassCase logged[] = {{"FL-1", "WeldNeckFlange", S_OK, 100, "FLANGE", "FLWN"}};
  ExpectClasses([this](const char* id) { return Object(id); }, logged, 1);
  EXPECT_EQ(CloseLog(), "\n[The attribute value could not be resolved. For : KORVELANDIUM-DEFINED]\n");

  // CloseLog left the log closed, so the same failure has nowhere to go. The call returns E_FAIL
  // and the code stays at -1.
  const ClassCase no_log[] = {{"FL-1", "WeldNeckFlange", E_FAIL, -1, "", ""}};
  ExpectClasses([this](const char* id) { return Object(id); }, no_log, 1);
}

// The codes the run and the writers name are the vocabulary's types.
TEST(TypeCodes, AreTheVocabularysTypes) {
  const struct {
    int code;
    const char* iso_type;
  } cases[] = {
      {mapping::kTypeGasket, "GASKET"},         {mapping::kTypeNozzle, "NOZZLE"},
      {mapping::kTypePipe, "PIPE"},             {mapping::kTypeSupport, "SUPPORT"},
      {mapping::kTypeTeeSetOn, "TEE-SET-ON"},   {mapping::kTypeTeeStub, "TEE-STUB"},
      {mapping::kTypeWeld, "WELD"},
  };
  for (const auto& c : cases) EXPECT_EQ(vocabulary::TypeCodeOfIsoType(c.iso_type), c.code) << c.iso_type;
}

TEST_F(Classification, ANeighbourIsClassifiedWithoutOption) {
  const auto flange = mapping::ClassifyNeighbour(Object("FL-1").Get());
  EXPECT_EQ(flange.symbol.Utf8(), "WeldNeckFlange");
  EXPECT_EQ(flange.type_code, 100);  // the default row, not the one for its end style
  EXPECT_STREQ(flange.skey.c_str(), "FLWN");
  EXPECT_EQ(flange.result, S_OK);
  const auto unset = mapping::ClassifyNeighbour(Object("FL-UNSET").Get());
  EXPECT_TRUE(unset.symbol.IsEmpty());
  EXPECT_EQ(unset.type_code, 0);
  EXPECT_EQ(unset.result, S_OK);  // not tried
}

// Within a run what a classification gave is kept, what it left as the
// caller had it too, and a change of the tables is seen at the next call. A
// classification that logs is not kept: each call logs again.
TEST_F(Classification, ARunKeepsWhatAClassificationGaveButNotWhatItLogged) {
  const mapping::RunTables run;
  const ClassCase cases[] = {
      {"FL-1", "WeldNeckFlange", S_OK, 100, "FLANGE", "FLWN"},
      {"GK-1", "Gasket", S_OK, 120, "GASKET", ""},                     // SKEY buffer untouched
      {"LONG-1", "Balloon", S_OK, -1, "MISC-COMPONENT", ""},           // code unchanged
      {"FL-1", "NoSuchSymbol", E_FAIL, -1, "", ""},
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ExpectClasses([this](const char* id) { return Object(id); }, cases, std::size(cases));
    ORNUnicodeString symbol, end_style;
    EXPECT_EQ(mapping::ResolveSymbolName(Object("FL-1").Get(), symbol, end_style), S_OK);
    EXPECT_EQ(symbol.Utf8(), "WeldNeckFlange");
  }
  session_->GetTables().Put("ISOSymbols", {{"PipingSymbol", "ISOSymbol", "ISOComponent"},
                                           {"WeldNeckFlange", "FLGA", "FLANGE-BLIND"}});
  const ClassCase changed[] = {{"FL-1", "WeldNeckFlange", S_OK, 101, "FLANGE-BLIND", "FLGA"}};
  ExpectClasses([this](const char* id) { return Object(id); }, changed, 1);

  RuleOn();
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOGenAttributeName", "Type"},
                                                    {"KORVELANDIUM-DEFINED", "SKEY", "Component"},
                                                    {"KORVELANDIUM-DEFINED", "", "Component"}});
  OpenLog();
  ExpectClasses([this](const char* id) { return Object(id); }, changed, 1);
  ExpectClasses([this](const char* id) { return Object(id); }, changed, 1);
  EXPECT_EQ(CloseLog(),
            "\n[The attribute value could not be resolved. For : KORVELANDIUM-DEFINED]\n"
            "\n[The attribute value could not be resolved. For : KORVELANDIUM-DEFINED]\n");
}

}  // namespace
