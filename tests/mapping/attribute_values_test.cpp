// Attribute value resolution, spool names and connection references on a
// small model, with the error-log line each failure leaves.
#include "mapping/attribute_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/design.h"
#include "host/runtime.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/line_object.h"
#include "mapping/table_access.h"
#include "output/pcf_output.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own session on the values fixture and its own error log. The log is open from
// SetUp on because the resolvers return S_OK for a logged failure but an error code when the line
// cannot be written, so the S_OK checks below depend on it.
class AttributeValues : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/mapping/values", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
    // The process id in the name keeps test processes running at the same time from sharing one
    // log file.
    log_path_ = (fs::temp_directory_path() / ("pcfgen-hH-values-" + std::to_string(::getpid()) + ".log")).string();
    ASSERT_EQ(pcf::ThePcfOutput().OpenErrorLog(ORNUnicodeString(log_path_)), S_OK);
  }
  void TearDown() override {
    // The output is reset before its file is removed, and the mapping pointer is dropped while the
    // session still exists.
    pcf::ThePcfOutput().Reset();
    mapping_.Reset();
    session_.reset();
    fs::remove(log_path_);
  }

  // The log written so far; the log is started afresh.
  std::string TakeLog() {
    auto& out = pcf::ThePcfOutput();
    // Closing first gets the text into the file before it is read. The reopening below means that
    // the next call returns only lines written after this one.
    EXPECT_EQ(out.CloseErrorLog(), S_OK);
    std::ifstream in(log_path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(out.OpenErrorLog(ORNUnicodeString(log_path_)), S_OK);
    return text.str();
  }
  // A switch stays set for the rest of the test, so loops over cases set theirs in every pass, off
  // as well as on.
  void SetSwitch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }
  ORNPtr<ORNBaseUnknown> Object(const char* id) { return session_->GetModel().FindObject(id); }

  std::unique_ptr<filehost::Session> session_;
  // Created with the fixture object, so before SetUp opens the session.
  ORNPtr<ORNEPipISOAttributeMapping> mapping_ = MakeObject<ORNEPipISOAttributeMapping>();
  std::string log_path_;
};

// Keeps the order of the texts, which matters because rule names and rule values are paired by
// position.
ORNListValORNUnicodeString List(std::initializer_list<const char*> texts) {
  ORNListValORNUnicodeString list;
  for (const char* t : texts) list.Append(ORNUnicodeString(t));
  return list;
}

TEST_F(AttributeValues, ResolvesEachSourceAsTheTableSays) {
  const auto names = List({"SKEY", "COMPONENT-ATTRIBUTE1"});
  const auto values = List({"FLWN", "rule value"});
  const auto short_values = List({"FLWN"});
  // RuleLists takes the addresses of the lists, so these must outlive it. COMPONENT-ATTRIBUTE1 is
  // the second name and therefore gets the second value, "rule value".
  const mapping::RuleLists rule{&names, &values};
  // Two names against one value: the lists cannot be paired, and the outcome is no value and no
  // log line.
  const mapping::RuleLists uneven{&names, &short_values};
  struct {
    const char* object;
    const char* keyword;
    bool rule_switch;
    bool instance_switch;
    mapping::RuleLists rule;
    const char* value;  // null: no value
    bool logged;
  } const cases[] = {
      {"PIPE-1", "ITEM-CODE", false, false, {}, "PN-50", false},
      {"PIPE-1", "WEIGHT", false, false, rule, nullptr, false},                // USER-DEFINED
      {"PIPE-1", "COMPONENT-ATTRIBUTE1", false, false, rule, nullptr, false},  // rule switched off
      {"PIPE-1", "COMPONENT-ATTRIBUTE1", true, false, rule, "rule value", false},
      {"PIPE-1", "COMPONENT-ATTRIBUTE1", true, false, uneven, nullptr, false},  // lists of different lengths
      {"PIPE-1", "COMPONENT-ATTRIBUTE1", true, false, {}, nullptr, false},
      {"PIPE-1", "COMPONENT-ATTRIBUTE2", false, false, {}, nullptr, false},  // "<UNSET>"
      {"PIPE-1", "COMPONENT-ATTRIBUTE3", false, false, {}, nullptr, true},   // empty value
      {"PIPE-1", "NO-SUCH-KEYWORD", false, false, {}, nullptr, true},
      {"PIPE-1", "COMPONENT-ATTRIBUTE4", false, false, {}, "pipe one", false},  // a route's V_Name
      {"FL-1", "COMPONENT-ATTRIBUTE4", false, false, {}, nullptr, true},         // not a route: searched, absent
      {"PIPE-1", "COMPONENT-ATTRIBUTE5", false, false, {}, "Rohr Ø50 – grün", false},
      {"PIPE-1", "COMPONENT-ATTRIBUTE6", false, true, {}, "instance tag", false},
      {"FL-1", "COMPONENT-ATTRIBUTE6", false, true, {}, nullptr, true},  // instance attribute absent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.keyword);
    // Both switches are written for each case, since a value left by the case before would change
    // which source is used.
    SetSwitch(orn::sw::kPCFBL, c.rule_switch);
    SetSwitch(orn::sw::kISOGenInstanceAttribute, c.instance_switch);
    std::optional<std::string> value;
    auto object = Object(c.object);
    EXPECT_EQ(mapping::ResolveAttributeValue(object.Get(), mapping_.Get(), "Component", c.keyword, c.rule, &value),
              S_OK);
    // The "(none)" marker keeps a missing value apart from an empty string, which would otherwise
    // compare alike.
    EXPECT_EQ(value.value_or("(none)"), c.value != nullptr ? c.value : "(none)");
    // Taken for every case, successful or not, so a line logged by one case cannot be counted
    // against the next.
    const std::string log = TakeLog();
    if (c.logged) {
      // The closing bracket is part of the search, so a longer keyword that merely begins with
      // this one does not match.
      EXPECT_NE(log.find(std::string(" For : ") + c.keyword + "]"), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

TEST_F(AttributeValues, MissingInputsAreLoggedAndWithoutLogTheCallerSeesTheFailure) {
  auto pipe = Object("PIPE-1");
  std::optional<std::string> value;
  // Three missing inputs in turn: the object, the component type and the place for the value. Each
  // call still returns S_OK because its failure goes to the open log.
  EXPECT_EQ(mapping::ResolveAttributeValue(nullptr, mapping_.Get(), "Component", "ITEM-CODE", {}, &value), S_OK);
  EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), mapping_.Get(), "", "ITEM-CODE", {}, &value), S_OK);
  EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), mapping_.Get(), "Component", "ITEM-CODE", {}, nullptr), S_OK);
  EXPECT_FALSE(value);
  const std::string log = TakeLog();
  std::size_t lines = 0;
  // Counts the log lines by keyword. The search resumes one character after each hit, so the three
  // failed calls above must give exactly 3.
  for (std::size_t at = log.find("For : ITEM-CODE"); at != std::string::npos; at = log.find("For : ITEM-CODE", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3U) << log;

  // With the log closed there is nowhere to report, so the unknown keyword that gave S_OK in the
  // test above now returns E_INVALIDARG.
  ASSERT_EQ(pcf::ThePcfOutput().CloseErrorLog(), S_OK);
  EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), mapping_.Get(), "Component", "NO-SUCH-KEYWORD", {}, &value),
            E_INVALIDARG);
}

TEST_F(AttributeValues, BooleansTakeOnlyExactTrueAndFalse) {
  struct {
    const char* keyword;
    // The flag goes in as before and is expected back as after. For "true" and "false" it starts
    // at the opposite value, so a missing write shows; 7 is neither 0 nor 1, so it proves the flag
    // was left alone.
    std::int32_t before, after;
  } const cases[] = {
      {"FLAG-ON", 0, 1},
      {"FLAG-OFF", 1, 0},
      {"FLAG-CASE", 7, 7},  // "True" is neither
      {"COMPONENT-ATTRIBUTE2", 7, 7},  // "<UNSET>" is not special here
  };
  auto pipe = Object("PIPE-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    std::int32_t flag = c.before;
    EXPECT_EQ(mapping::ResolveBooleanAttribute(pipe.Get(), mapping_.Get(), "Component", c.keyword, {}, &flag), S_OK);
    EXPECT_EQ(flag, c.after);
  }
  // Text that is not a boolean is passed over without a log line, unlike an unknown keyword.
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(AttributeValues, FindAttributeParmMatchesTheExactName) {
  auto pipe = Object("PIPE-1");
  ORNPtr<ORNICkeParm> parm;
  EXPECT_EQ(mapping::FindAttributeParm(pipe.Get(), "V_Tag", parm), S_OK);
  ASSERT_TRUE(parm);
  EXPECT_EQ(parm->GetValueText().Utf8(), "instance tag");
  EXPECT_EQ(mapping::FindAttributeParm(pipe.Get(), "V_PartNumber", parm), S_OK);  // from the reference
  EXPECT_EQ(parm->GetValueText().Utf8(), "PN-50");
  // Names are compared with case: "V_Tag" was found above, "v_tag" is not.
  EXPECT_EQ(mapping::FindAttributeParm(pipe.Get(), "v_tag", parm), E_FAIL);
  // The pointer still held V_PartNumber from the call before, so a failed lookup clears it instead
  // of leaving the old parameter.
  EXPECT_FALSE(parm);
  EXPECT_EQ(mapping::FindAttributeParm(pipe.Get(), "", parm), E_INVALIDARG);
  EXPECT_EQ(mapping::FindAttributeParm(nullptr, "V_Tag", parm), E_INVALIDARG);
}

TEST_F(AttributeValues, SpoolNameIsThePartNumberOrTheInstanceName) {
  struct {
    const char* object;
    bool instance_name;
    // S_OK in every row: an object without a spool is not an error, and callers must look at the
    // name or the spool to tell.
    HRESULT result;
    const char* name;  // null: none
    bool spool;
  } const cases[] = {
      {"PIPE-1", false, S_OK, "SPL-A", true},
      {"PIPE-1", true, S_OK, "Spool instance A", true},
      {"PIPE-2", true, S_OK, "SP-B", true},  // the host names an unnamed spool by its id
      {"GSK-1", false, S_OK, nullptr, false},
      {"PUMP-1", false, S_OK, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    SetSwitch(orn::sw::kPCFSpoolInstanceName, c.instance_name);
    std::optional<std::string> name;
    ORNPtr<ORNBaseUnknown> spool;
    auto object = Object(c.object);
    EXPECT_EQ(mapping::GetSpoolName(object.Get(), &name, &spool), c.result);
    EXPECT_EQ(name.value_or("(none)"), c.name != nullptr ? c.name : "(none)");
    EXPECT_EQ(bool(spool), c.spool);
  }
  // A null spool pointer is refused before the name is touched, so the old text survives.
  std::optional<std::string> taken = std::string("old");
  auto pipe = Object("PIPE-1");
  EXPECT_EQ(mapping::GetSpoolName(pipe.Get(), &taken, nullptr), E_INVALIDARG);
  EXPECT_EQ(*taken, "old");
}

// The neighbours are classified from the model and the symbol table:
// GSK-1 and GSK-3 are GASKET (120), NOZ-2 is NOZZLE (180); GSK-2 and NOZ-1
// have no table row and count by their symbol names alone.
TEST_F(AttributeValues, ConnectionReferenceLooksAcrossAGasket) {
  struct {
    const char* component;
    const char* connected;
    int mode;
    // The text is built from a spool part and a pipeline part, each ending in a space, and a part
    // that is not found is left out. Of the pairs run in both modes only FL-2 with GSK-3 differs:
    // mode 1 gives the pipeline alone, mode 0 also the spool.
    const char* text;
  } const cases[] = {
      {"FL-1", "GSK-1", 1, "Spool: SPL-B Pipe Line: LINE-B "},  // the pipe across the gasket
      {"FL-1", "GSK-1", 0, "Spool: SPL-B Pipe Line: LINE-B "},
      {"FL-1", "PIPE-1", 1, "Spool: SPL-A Pipe Line: 100-A "},
      {"FL-1", "PIPE-1", 0, "Spool: SPL-A Pipe Line: 100-A "},
      {"FL-1", "GSK-2", 1, "Spool: SPL-A Pipe Line: 100-A "},  // "nozzle" across: the gasket stays
      {"FL-2", "GSK-3", 1, "Pipe Line: 100-A "},               // a NOZZLE across: the gasket stays
      {"FL-2", "GSK-3", 0, "Spool: SPL-A Pipe Line: 100-A "},
      {"FL-1", "PIPE-1", 5, ""},                               // no reference object
      {"LOOSE-1", "LOOSE-1", 0, ""},                           // in no spool and no pipeline
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " -> " + c.connected + " mode " + std::to_string(c.mode));
    auto component = Object(c.component);
    auto connected = Object(c.connected);
    // Starts with old text to show that the result replaces it, even where the expected reference
    // is empty.
    std::string text = "stale";
    EXPECT_EQ(mapping::BuildConnectionReference(component.Get(), connected.Get(), mapping_.Get(), c.mode, text),
              S_OK);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  auto pipe = Object("PIPE-1");
  EXPECT_EQ(mapping::BuildConnectionReference(pipe.Get(), nullptr, mapping_.Get(), 0, text), E_INVALIDARG);
}

TEST_F(AttributeValues, LineObjectIsTheFirstGroupOrTheLinkedLine) {
  // Both settings must lead to the same line for PIPE-1, although they reach it by different
  // routes.
  for (const bool preference : {false, true}) {
    session_->GetSettings().preference_flag = preference;
    ORNPtr<ORNBaseUnknown> line;
    auto pipe = Object("PIPE-1");
    EXPECT_EQ(mapping::GetLineObject(pipe.Get(), nullptr, line), S_OK);
    ORNUnicodeString id;
    ASSERT_TRUE(line);
    EXPECT_EQ(ORNEnsPLMServices::GetPLMID(line.Get(), id), S_OK);
    EXPECT_EQ(id.Utf8(), "LINE-A");
  }
  ORNPtr<ORNBaseUnknown> line;
  auto pump = Object("PUMP-1");
  // The loop left the flag true. False selects the route through the groups, which fails for an
  // object in none.
  session_->GetSettings().preference_flag = false;
  EXPECT_EQ(mapping::GetLineObject(pump.Get(), nullptr, line), E_FAIL);  // in no group
  EXPECT_EQ(mapping::GetLineObject(nullptr, nullptr, line), E_INVALIDARG);
  // An unset flag is a third state, not the same as false: the call fails although PIPE-1 has a
  // line.
  session_->GetSettings().preference_flag.reset();
  auto pipe = Object("PIPE-1");
  EXPECT_EQ(mapping::GetLineObject(pipe.Get(), nullptr, line), E_UNEXPECTED);
}

// A service that counts the keywords it is asked.
class CountingMapping : public ORNEPipISOAttributeMapping {
 public:
  HRESULT GetAttributeName(const ORNUnicodeString* type, const ORNUnicodeString* keyword,
                           std::optional<ORNUnicodeString>* name, bool* instance) override {
    // Counts and then hands on to the base class, so the answers are the same as those of the
    // plain service.
    ++asked;
    return ORNEPipISOAttributeMapping::GetAttributeName(type, keyword, name, instance);
  }
  int asked = 0;
};

// A plan kept for the run says which keywords come from no source once it has
// asked them, so a caller may skip them; a plan that keeps nothing never
// says so, and each of its questions still reaches the service. The kept
// answer goes when the tables change.
TEST_F(AttributeValues, AKeptPlanSaysWhichKeywordsHaveNoSourceOnceAsked) {
  const mapping::PlannedKeyword weight("Component", "WEIGHT"), item_code("Component", "ITEM-CODE");
  auto service = MakeObject<CountingMapping>();
  auto pipe = Object("PIPE-1");
  // The pass in a run comes last because it replaces the mapping table, and the new one has no
  // ITEM-CODE row.
  for (const bool in_run : {false, true}) {
    SCOPED_TRACE(in_run ? "in a run" : "outside a run");
    // Held in an optional so that the run exists in one pass only and ends with it.
    std::optional<mapping::RunTables> run;
    if (in_run) run.emplace();
    std::optional<std::string> value;
    // The run keeps nothing before its first table is open.
    (void)mapping::ResolveAttributeValue(pipe.Get(), service.Get(), "Component", "ITEM-CODE", {}, &value);
    // The call that opened the table is not part of the count checked below.
    service->asked = 0;
    {
      const mapping::KeywordPlan plan(service.Get());
      EXPECT_EQ(plan.Keeps(), in_run);
      // False before the first question means "not known yet", not that a source exists.
      EXPECT_FALSE(plan.NoSource(weight));
      for (int record = 0; record < 3; ++record) {
        value.reset();
        EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), plan, weight, {}, &value), S_OK);
        EXPECT_FALSE(value);
        EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), plan, item_code, {}, &value), S_OK);
        EXPECT_EQ(value.value_or("(none)"), "PN-50");
      }
      EXPECT_EQ(plan.NoSource(weight), in_run);
      EXPECT_FALSE(plan.NoSource(item_code));
      // Three records with two keywords make 6 questions. In a run each keyword is asked once and
      // then answered from the plan, which leaves 2.
      EXPECT_EQ(service->asked, in_run ? 2 : 6);
    }
    EXPECT_EQ(TakeLog(), "");
    if (!in_run) continue;
    // WEIGHT now has a source, V_PartNumber. An answer kept from the old table would wrongly let a
    // caller skip it.
    session_->GetTables().Put("ISOAttributeMapping", {{"AttributeName", "ISOGenAttributeName", "Type"},
                                                      {"V_PartNumber", "WEIGHT", "Component"}});
    const mapping::KeywordPlan plan(service.Get());
    EXPECT_FALSE(plan.NoSource(weight));
    value.reset();
    EXPECT_EQ(mapping::ResolveAttributeValue(pipe.Get(), plan, weight, {}, &value), S_OK);
    EXPECT_EQ(value.value_or("(none)"), "PN-50");
    // Still false after asking, this time because a source was found.
    EXPECT_FALSE(plan.NoSource(weight));
  }
}

}  // namespace
