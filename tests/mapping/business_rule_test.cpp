// Running the company rule from the module: parameters in, one value per keyword out.
#include "mapping/business_rule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/tables/tables.h"
#include "mapping/attribute_values.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/table_access.h"
#include "scratch_dir.h"

namespace {

// The tests run the company rule on one pipe of a file-based session and check the list of values
// it returns. Keywords go in as a list and values come back at the same positions. Further cases
// cover empty input, an empty type text and host interfaces made to refuse through the session's
// faults. The last test reads the keywords a type leaves to the rule.
class BusinessRule : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/header/rule", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
    pipe_ = session_->GetModel().FindObject("PIPE-1");
    ASSERT_TRUE(pipe_);
  }
  // The pipe belongs to the session's model, so its reference is released first.
  void TearDown() override {
    pipe_.Reset();
    session_.reset();
  }
  static ORNListValORNUnicodeString Names(std::initializer_list<const char*> names) {
    ORNListValORNUnicodeString list;
    for (const char* n : names) list.Append(n);
    return list;
  }

  std::unique_ptr<filehost::Session> session_;
  ORNPtr<ORNBaseUnknown> pipe_;
};

TEST_F(BusinessRule, OneValuePerKeywordInOrder) {
  ORNListValORNUnicodeString values;
  ASSERT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"ATTRIBUTE9", "PIPELINE-REFERENCE"}), nullptr,
                                                values),
            S_OK);
  ASSERT_EQ(values.Size(), 2);
  // A keyword without a result still takes its place as an empty text, which keeps "RULE-LINE" at
  // position 2, counted from 1.
  EXPECT_EQ(values.At1(1).Utf8(), "");
  EXPECT_EQ(values.At1(2).Utf8(), "RULE-LINE");
  // Emptied so that the size checked next counts the second call alone.
  values.RemoveAll();
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), "FLANGE", values), S_OK);
  EXPECT_EQ(values.Size(), 1);
}

TEST_F(BusinessRule, NothingToComputeRunsNothing) {
  ORNListValORNUnicodeString values;
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({}), nullptr, values), S_OK);
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(nullptr, Names({"PIPELINE-REFERENCE"}), nullptr, values), S_OK);
  EXPECT_EQ(values.Size(), 0);
}

TEST_F(BusinessRule, RefusalsAndBadArgumentsFail) {
  ORNListValORNUnicodeString values;
  // An empty type text is refused, while a null one is accepted, as the first test shows.
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), "", values), E_FAIL);
  EXPECT_EQ(values.Size(), 0);
  session_->GetFaults().RefuseInterface("ORNICkeObject");
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), nullptr, values), E_FAIL);
  // The first refusal is lifted so that the next failure can come only from the second interface.
  session_->GetFaults().Clear();
  session_->GetFaults().RefuseInterface("ORNIEnsSpecResource");
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), nullptr, values), E_FAIL);
}

TEST_F(BusinessRule, RuleKeywordsOfAType) {
  auto attribute_mapping = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
  ASSERT_TRUE(attribute_mapping);
  ORNListValORNUnicodeString names;
  EXPECT_EQ(mapping::GetRuleAttributeNames(attribute_mapping.Get(), "Pipeline", names), S_OK);
  EXPECT_NE(names.Locate("PIPELINE-REFERENCE"), 0);
  // Without an error log open, the logged failure reports that nothing was written.
  ORNListValORNUnicodeString none;
  EXPECT_EQ(mapping::GetRuleAttributeNames(nullptr, "Pipeline", none), E_INVALIDARG);
  EXPECT_EQ(mapping::GetRuleAttributeNames(attribute_mapping.Get(), "", none), E_INVALIDARG);
}

// Through a record's plan: the keywords as the service gives them; within a
// run a list that came is kept with the plan, a failure is asked again (and
// logged) at every call, and new tables are read again.
TEST_F(BusinessRule, RuleKeywordsThroughARecordsPlan) {
  auto attribute_mapping = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
  ASSERT_TRUE(attribute_mapping);
  const auto keywords = [&]() -> std::string {
    const mapping::KeywordPlan plan(attribute_mapping.Get());
    const ORNListValORNUnicodeString* names = nullptr;
    if (FAILED(mapping::GetRuleAttributeNames(plan, "Pipeline", names))) return "failed";
    std::string text;
    for (int i = 1; i <= names->Size(); ++i) text += names->At1(i).Utf8() + ";";
    return text;
  };
  const std::string listed = keywords();
  EXPECT_NE(listed.find("PIPELINE-REFERENCE;"), std::string::npos) << listed;
  std::optional<mapping::RunTables> run(std::in_place);
  EXPECT_EQ(keywords(), listed);
  EXPECT_EQ(keywords(), listed);  // from the kept plan
  session_->GetTables().Remove("ISOAttributeMapping");
  EXPECT_EQ(keywords(), "failed");
  EXPECT_EQ(keywords(), "failed");
  session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOGenAttributeName", "Type"},
                                                    {"KORVELANDIUM-DEFINED", "NEW-KEYWORD", "Pipeline"}});
  EXPECT_EQ(keywords(), "NEW-KEYWORD;");
  EXPECT_EQ(keywords(), "NEW-KEYWORD;");
  run.reset();
  EXPECT_EQ(keywords(), "NEW-KEYWORD;");
}

// Within a run the rule's script is found and read once: a record after an
// edit or the script's removal still runs what the run found. The next run
// finds the script again and runs the edit.
TEST(BusinessRuleInARun, TheScriptIsFoundOncePerRunAndAnEditShowsInTheNext) {
  const testing_support::ScratchDir scratch;
  std::filesystem::copy(PCFGEN_FIXTURES "/header/rule", scratch.Dir(), std::filesystem::copy_options::recursive);
  const std::string script = scratch.Path("rules/header_values.lua");
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(scratch.Dir(), errors);
  ASSERT_TRUE(session);
  ORNPtr<ORNBaseUnknown> pipe = session->GetModel().FindObject("PIPE-1");
  ASSERT_TRUE(pipe);
  auto attribute_mapping = QueryOnTransient<ORNICluISOAttributeMapping>("ORNPiping");
  ASSERT_TRUE(attribute_mapping);
  ORNListValORNUnicodeString names;
  names.Append("PIPELINE-REFERENCE");
  const auto value = [&]() -> std::string {
    ORNListValORNUnicodeString rule_names, values;
    // As a record does: the rule's keywords first, from the table.
    if (FAILED(mapping::GetRuleAttributeNames(attribute_mapping.Get(), "Pipeline", rule_names))) return "no names";
    if (FAILED(mapping::ComputeRuleAttributeValues(pipe.Get(), names, nullptr, values))) return "failed";
    return values.Size() == 1 ? values.At1(1).Utf8() : "?";
  };
  const auto rewrite = [&](const char* line) { (void)scratch.Write("rules/header_values.lua", std::string("return {\"") + line + "\"}\n"); };

  std::optional<mapping::RunTables> run(std::in_place);
  EXPECT_EQ(value(), "RULE-LINE");
  EXPECT_EQ(value(), "RULE-LINE");  // the rule the run was handed
  rewrite("EDITED");
  EXPECT_EQ(value(), "RULE-LINE");
  std::filesystem::remove(script);
  EXPECT_EQ(value(), "RULE-LINE");
  run.reset();
  EXPECT_EQ(value(), "failed");  // no run: the script is asked for, and it is gone

  rewrite("EDITED");
  run.emplace();
  EXPECT_EQ(value(), "EDITED");
  EXPECT_EQ(value(), "EDITED");
  run.reset();
  rewrite("AGAIN");
  EXPECT_EQ(value(), "AGAIN");  // outside a run every record finds it again
  attribute_mapping.Reset();
  pipe.Reset();
}

}  // namespace
