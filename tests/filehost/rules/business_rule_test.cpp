// The host's business rule objects reached from a project: the rule bound to
// a role, its context and its run on a design object.
#include "filehost/rules/business_rule.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/business_rule.h"
#include "host/object_model.h"
#include "scratch_dir.h"

namespace {

// Runs the Lua business rules of a fixture project through the host's own interfaces. A role is
// looked up to get a rule name, the name gives a context and a computation rule, the keywords and
// component name go into the context, and Execute leaves the values there for the test to read.
// The open session is shared state: its settings hold the role's binding and its fault list makes
// chosen host calls fail. Most tests use the fixture that opens the project; the last one works on
// a copy because it deletes a script.
const std::string kProject = PCFGEN_FIXTURES "/business_rule";

// The name is what remains after the directory and the last extension are cut: rules/a.b.lua gives
// a.b, with the inner dot kept, and a text with neither part stays as it is.
TEST(BusinessRule, BindingNamesTheRule) {
  EXPECT_EQ(filehost::RuleNameOfBinding("/p/rules/compute_attributes.lua"), "compute_attributes");
  EXPECT_EQ(filehost::RuleNameOfBinding("rules/a.b.lua"), "a.b");
  EXPECT_EQ(filehost::RuleNameOfBinding("plain"), "plain");
}

// The host side, reached the way the module reaches it.
class RuleHost : public testing::Test {
 protected:
  // The host calls in these tests take no session argument, so one has to be open before the test
  // body runs. A fatal failure here makes GoogleTest skip the body, which uses session_ without
  // checking it.
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(kProject, errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
  }
  // Changes the binding in the settings of the open session, so later lookups see it without
  // reopening the project. The script is appended to the rules directory as plain text, so a value
  // starting with ../ leads out of it.
  void Bind(const std::string& script) {
    session_->GetSettings().business_rules[ORN_ROLE_COMPUTE_PCF_ATTRIBUTES] = kProject + "/rules/" + script;
  }
  // The result code is dropped on purpose: if the lookup fails the caller gets an empty name,
  // which its comparison or the next factory call then shows up.
  ORNUnicodeString ResourceName() {
    auto resource = QueryOnTransient<ORNIEnsSpecResource>(ORN_PIPING_LATE_TYPE);
    ORNUnicodeString name;
    if (resource) (void)resource->GetResourceForRole(ORN_ROLE_COMPUTE_PCF_ATTRIBUTES, name);
    return name;
  }
  // Destroyed with the fixture after each test, which closes the project; the next SetUp could not
  // open one otherwise, since only one may be open at a time.
  std::unique_ptr<filehost::Session> session_;
};

// The smallest object that can be handed to Execute: reference counted, with ORNICkeObject as the
// one interface it lists.
class DesignObject : public orn::RefCounted, public ORNICkeObject {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNICkeObject)
};

ORNListValORNUnicodeString List(std::initializer_list<const char*> texts) {
  ORNListValORNUnicodeString list;
  for (const char* t : texts) list.Append(t);
  return list;
}

TEST_F(RuleHost, RoleGivesTheBoundRule) {
  EXPECT_EQ(ResourceName(), ORNUnicodeString("compute_attributes"));
  auto resource = QueryOnTransient<ORNIEnsSpecResource>(ORN_PIPING_LATE_TYPE);
  ASSERT_TRUE(resource);
  // Filled beforehand to show that a failed lookup clears the output instead of leaving the
  // caller's old text in it.
  ORNUnicodeString name("stale");
  EXPECT_EQ(resource->GetResourceForRole("NoSuchRole", name), E_FAIL);
  EXPECT_TRUE(name.IsEmpty());
  // With the fault set, the lookup of a role that is bound and worked above has to fail too.
  session_->GetFaults().FailOperation("ORNIEnsSpecResource::GetResourceForRole");
  EXPECT_EQ(resource->GetResourceForRole(ORN_ROLE_COMPUTE_PCF_ATTRIBUTES, name), E_FAIL);
}

TEST_F(RuleHost, AChangedBindingIsFollowed) {
  const auto bound = filehost::FindRuleScript(*session_, "compute_attributes");
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->display_name, "rules/compute_attributes.lua");
  // The bound file has the right name but does not exist. The lookup must fail and not fall back
  // to rules/compute_attributes.lua, which is still there: a binding that matches the name takes
  // precedence.
  Bind("../no_such_dir/compute_attributes.lua");
  EXPECT_FALSE(filehost::FindRuleScript(*session_, "compute_attributes"));
  Bind("raises.lua");
  const auto other = filehost::FindRuleScript(*session_, "raises");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->display_name, "rules/raises.lua");
  EXPECT_TRUE(filehost::FindRuleScript(*session_, "compute_attributes"));  // not bound: rules/<name>.lua
}

// Both factory calls must refuse the same names: an unknown rule, an empty name, a leading dot and
// anything with a path separator. The output pointers must stay null, so a caller can test them as
// well as the result code.
TEST_F(RuleHost, OnlyPlainNamesOfExistingRules) {
  for (const char* name : {"no_such_rule", "../business_rule/rules/raises", "", ".hidden", "a/b"}) {
    ORNPtr<ORNIEnsRuleContext> context;
    ORNPtr<ORNIEnsComputationRule> rule;
    EXPECT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), E_FAIL) << name;
    EXPECT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), E_FAIL) << name;
    EXPECT_FALSE(context);
    EXPECT_FALSE(rule);
  }
}

// Shows the full order of calls: context and rule are made from the same name, the parameters are
// set before Execute, and the values are read afterwards. Values come back in keyword order and
// At1 counts from one, so COMPONENT gives VALVE at 1 and PIPING-SPEC gives piping-spec at 2.
TEST_F(RuleHost, ExecuteFillsListAttributeValues) {
  const ORNUnicodeString name = ResourceName();
  ORNPtr<ORNIEnsRuleContext> context;
  ORNPtr<ORNIEnsComputationRule> rule;
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), S_OK);
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), S_OK);
  ORNUnicodeString rule_name;
  ASSERT_EQ(context->GetRuleName(rule_name), S_OK);
  EXPECT_TRUE(rule_name.IsIdentical(name));
  ASSERT_EQ(context->SetListParameter(orn::rule::kListISOAttributeNames, List({"COMPONENT", "PIPING-SPEC"}), true),
            S_OK);
  ASSERT_EQ(context->SetListParameter(orn::rule::kComponentName, List({"VALVE"}), true), S_OK);
  auto object = MakeObject<DesignObject>();
  ASSERT_EQ(rule->Execute(object.Get(), context.Get(), {}), S_OK);
  ORNListValORNUnicodeString values;
  ASSERT_EQ(context->GetListParameter(orn::rule::kListAttributeValues, values), S_OK);
  ASSERT_EQ(values.Size(), 2);
  EXPECT_EQ(values.At1(1), ORNUnicodeString("VALVE"));
  EXPECT_EQ(values.At1(2), ORNUnicodeString("piping-spec"));
}

TEST_F(RuleHost, FailingRuleLeavesNoValuesAndSaysWhere) {
  // Must come before ResourceName, which derives the name from the binding in force at that
  // moment.
  Bind("raises.lua");
  const ORNUnicodeString name = ResourceName();
  ASSERT_EQ(name, ORNUnicodeString("raises"));
  ORNPtr<ORNIEnsRuleContext> context;
  ORNPtr<ORNIEnsComputationRule> rule;
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), S_OK);
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), S_OK);
  ASSERT_EQ(context->SetListParameter(orn::rule::kListISOAttributeNames, List({"ITEM-CODE"}), true), S_OK);
  // Values of an earlier run must not survive a failed one.
  ASSERT_EQ(context->SetListParameter(orn::rule::kListAttributeValues, List({"stale"}), true), S_OK);
  auto object = MakeObject<DesignObject>();
  testing::internal::CaptureStderr();
  EXPECT_EQ(rule->Execute(object.Get(), context.Get(), {}), E_FAIL);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("rules/raises.lua:3: no value for ITEM-CODE"), std::string::npos) << err;
  ORNListValORNUnicodeString values;
  // The old list has to be gone from the context, not just emptied: the read itself fails, as for
  // a parameter that was never set.
  EXPECT_EQ(context->GetListParameter(orn::rule::kListAttributeValues, values), E_FAIL);
  EXPECT_EQ(values.Size(), 0);
}

// Any parameter, the ones every run passes as well as others.
TEST_F(RuleHost, ContextKeepsOrReplacesParameters) {
  for (const char* name : {"P", orn::rule::kListISOAttributeNames, orn::rule::kComponentName,
                           orn::rule::kListAttributeValues}) {
    SCOPED_TRACE(name);
    ORNPtr<ORNIEnsRuleContext> context;
    ASSERT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext("compute_attributes", context), S_OK);
    // Starts out non-empty so that the failed read below can be seen to clear it.
    ORNListValORNUnicodeString values = List({"stale"});
    EXPECT_EQ(context->GetListParameter(name, values), E_FAIL);
    EXPECT_EQ(values.Size(), 0);
    ASSERT_EQ(context->SetListParameter(name, List({"a"}), true), S_OK);
    // The last argument decides whether an existing value may be replaced. With false the call
    // fails and the first value, a, stays; with true the whole list is exchanged, so b and c do
    // not join a.
    EXPECT_EQ(context->SetListParameter(name, List({"b"}), false), E_FAIL);
    ASSERT_EQ(context->GetListParameter(name, values), S_OK);
    EXPECT_EQ(values.At1(1), ORNUnicodeString("a"));
    ASSERT_EQ(context->SetListParameter(name, List({"b", "c"}), true), S_OK);
    ASSERT_EQ(context->GetListParameter(name, values), S_OK);
    EXPECT_EQ(values.Size(), 2);
    EXPECT_EQ(context->GetListParameter("Q", values), E_FAIL);
    EXPECT_EQ(values.Size(), 0);
    EXPECT_EQ(context->SetListParameter("", List({"a"}), true), E_FAIL);
  }
}

// A run reads its parameters from the context and puts its values there as
// the context's own calls would, faults and all; one run's keywords are not
// the next one's.
TEST_F(RuleHost, RunsReadAndWriteTheContextAsItsCallsWould) {
  // One rule object serves all the runs below while each run gets a fresh context, so anything
  // carried over between runs would have to come from the rule.
  const ORNUnicodeString name = ResourceName();
  ORNPtr<ORNIEnsComputationRule> rule;
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), S_OK);
  auto object = MakeObject<DesignObject>();
  // Returns the values of one run, or an empty vector if Execute or the read afterwards fails. The
  // count in after is how many calls of the named operation succeed before one fails: 0 hits the
  // first, 1 the second. The checks inside are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  const auto run = [&](ORNListValORNUnicodeString keywords, const char* component, const char* fault,
                       int after) -> std::vector<std::string> {
    ORNPtr<ORNIEnsRuleContext> context;
    EXPECT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), S_OK);
    EXPECT_EQ(context->SetListParameter(orn::rule::kListISOAttributeNames, keywords, true), S_OK);
    if (component != nullptr) {
      EXPECT_EQ(context->SetListParameter(orn::rule::kComponentName, List({component}), true), S_OK);
    }
    // Set after the parameters are in place, so the calls that prepare the context do not use up
    // the fault and it strikes inside Execute.
    if (fault != nullptr) session_->GetFaults().FailOperation(fault, after);
    testing::internal::CaptureStderr();
    const HRESULT executed = rule->Execute(object.Get(), context.Get(), {});
    (void)testing::internal::GetCapturedStderr();
    // Cleared before the values are read, or a fault still pending could hit the test's own
    // GetListParameter call.
    session_->GetFaults().Clear();
    ORNListValORNUnicodeString values;
    std::vector<std::string> texts;
    if (SUCCEEDED(executed) && SUCCEEDED(context->GetListParameter(orn::rule::kListAttributeValues, values))) {
      for (const ORNUnicodeString& v : values) texts.push_back(v.Utf8());
    }
    return texts;
  };
  using Texts = std::vector<std::string>;
  // A keyword the rule has no value for gives an empty text, so the list keeps one entry for each
  // keyword and positions still match.
  EXPECT_EQ(run(List({"COMPONENT", "PIPING-SPEC", "ITEM-CODE"}), "VALVE", nullptr, 0),
            (Texts{"VALVE", "piping-spec", ""}));
  EXPECT_EQ(run(List({"PIPING-SPEC"}), nullptr, nullptr, 0), (Texts{"piping-spec"}));
  EXPECT_EQ(run(List({"COMPONENT"}), nullptr, nullptr, 0), (Texts{"HEADER"}));
  // The keywords, then the component's name: the second read failing leaves the run without one.
  EXPECT_EQ(run(List({"COMPONENT"}), "VALVE", "ORNIEnsRuleContext::GetListParameter", 0), Texts{});
  EXPECT_EQ(run(List({"COMPONENT"}), "VALVE", "ORNIEnsRuleContext::GetListParameter", 1), (Texts{"HEADER"}));
  // The rule computes its values, but storing them in the context fails, so the run must end
  // without any.
  EXPECT_EQ(run(List({"COMPONENT"}), "VALVE", "ORNIEnsRuleContext::SetListParameter", 0), Texts{});
  // An ordinary run after the faulty ones shows that the shared rule object is still usable.
  EXPECT_EQ(run(List({"COMPONENT"}), "VALVE", nullptr, 0), (Texts{"VALVE"}));
}

// A computation rule runs the script as it was when the rule was made, and
// while it is held the script counts as found without the file being asked
// (a generation run holds its rule for the run); once let go, the file is
// asked again.
TEST(RuleHeld, TheScriptIsTakenAsFoundWhileARuleOfItIsHeld) {
  // Opens its own session on a scratch copy, because it deletes a script and the fixture project
  // must stay whole for the other tests.
  const testing_support::ScratchDir scratch;
  std::filesystem::copy(kProject, scratch.Dir(), std::filesystem::copy_options::recursive);
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(scratch.Dir(), errors);
  ASSERT_TRUE(session) << (errors.empty() ? "" : errors[0].Render());
  const ORNUnicodeString name("compute_attributes");
  ORNPtr<ORNIEnsComputationRule> rule;
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), S_OK);
  // From here on only the held rule keeps the script available: the context made next from its
  // name, and the run itself, have to work without the file.
  std::filesystem::remove(scratch.Path("rules/compute_attributes.lua"));

  ORNPtr<ORNIEnsRuleContext> context;
  ASSERT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), S_OK);
  ASSERT_EQ(context->SetListParameter(orn::rule::kListISOAttributeNames, List({"COMPONENT"}), true), S_OK);
  ASSERT_EQ(context->SetListParameter(orn::rule::kComponentName, List({"VALVE"}), true), S_OK);
  auto object = MakeObject<DesignObject>();
  ASSERT_EQ(rule->Execute(object.Get(), context.Get(), {}), S_OK);
  ORNListValORNUnicodeString values;
  ASSERT_EQ(context->GetListParameter(orn::rule::kListAttributeValues, values), S_OK);
  EXPECT_EQ(values.At1(1), ORNUnicodeString("VALVE"));

  // Giving up the rule is what ends this. Both factory calls then look for the file, which is
  // gone, and fail.
  rule.Reset();
  context.Reset();
  EXPECT_EQ(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(name, context), E_FAIL);
  EXPECT_EQ(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(name, rule), E_FAIL);
}

}  // namespace
