// Running the company rule from the module: parameters in, one value per keyword out.
#include "mapping/business_rule.h"

#include <gtest/gtest.h>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"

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

}  // namespace
