// Running the company rule from the module: parameters in, one value per keyword out.
#include "mapping/business_rule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/table_access.h"
#include "scratch_dir.h"

namespace {

class BusinessRule : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/header/rule", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
    pipe_ = session_->GetModel().FindObject("PIPE-1");
    ASSERT_TRUE(pipe_);
  }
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
  EXPECT_EQ(values.At1(1).Utf8(), "");
  EXPECT_EQ(values.At1(2).Utf8(), "RULE-LINE");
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
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), "", values), E_FAIL);
  EXPECT_EQ(values.Size(), 0);
  session_->GetFaults().RefuseInterface("ORNICkeObject");
  EXPECT_EQ(mapping::ComputeRuleAttributeValues(pipe_.Get(), Names({"PIPELINE-REFERENCE"}), nullptr, values), E_FAIL);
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
