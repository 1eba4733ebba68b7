// Attribute value resolution through "ISOAttributeMapping", the design
// attributes and the rule lists; failures go to the run's error log.
#include "mapping/attribute_values.h"

#include <atomic>
#include <cctype>
#include <new>
#include <utility>
#include <vector>

#include "host/business_rule.h"
#include "host/guarded.h"
#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/classification.h"
#include "mapping/line_object.h"
#include "mapping/table_access.h"
#include "output/error_log.h"

namespace mapping {
namespace {

constexpr const char* kSubPartType = "V_SubPartType";
constexpr const char* kRouteName = "V_Name";
constexpr const char* kUnset = "<Unset>";
constexpr const char* kPipelineReference = "PIPELINE-REFERENCE";

// The rule's value of `keyword`: the entry at its first place in the names.
std::optional<ORNUnicodeString> RuleValue(const RuleLists& rule, const ORNUnicodeString& keyword) {
  // The place of a keyword in the names is used as its place in the values, so lists of unequal
  // length would pair a keyword with some other keyword's value. They count as no rule at all.
  if (rule.names == nullptr || rule.values == nullptr || rule.names->Size() != rule.values->Size())
    return std::nullopt;
  // Places count from 1 and 0 means not found: with the names A, B the keyword B is at 2 and takes
  // the second value.
  const int at = rule.names->Locate(keyword);
  if (at == 0) return std::nullopt;
  return rule.values->At1(at);
}

// Text lets RawValue fall back to a route's name when the sub-part type is missing; Boolean gets
// no such fallback.
enum class Flavour { Text, Boolean };

// What an attribute mapping service answered for a type and a keyword.
struct NameAnswer {
  HRESULT result = S_OK;
  // Empty when the service gave no name; AttributeName then hands out a null pointer, which
  // RawValue treats as a failure.
  std::optional<ORNUnicodeString> name;
  // True sends RawValue to the object's own attribute through ORNEnsPLMServices; false sends it to
  // the parameters of the object's type.
  bool instance = false;
};

// Number of PlannedKeyword objects built so far, which is also the index the next one gets.
// KeywordPlan sizes its tables by place from it.
std::atomic<std::size_t> g_planned_keywords{0};

}  // namespace

// The plans of a run, one per service object, which each holds so that no
// other object takes its address: answers by a planned keyword's place, and
// by the texts for any other keyword.
struct KeywordPlan::Kept {
  ORNPtr<ORNICluISOAttributeMapping> service;
  std::vector<std::unique_ptr<NameAnswer>> by_place;  // apart, so that an answer stays where it is
  // Kept as long as by_place. A 0 means either that the source is another one or that the keyword
  // has not been asked yet.
  std::vector<unsigned char> no_source;                // 1 where the answer by place is "USER-DEFINED"
  KeptAnswers<NameAnswer> by_text;
  // An empty optional records that the listing failed, so a failure is remembered as well as a
  // list.
  KeptAnswers<std::optional<std::vector<ORNUnicodeString>>> keywords;  // by type
  // Holds successful answers only; SourceKeywords asks again after a failure.
  KeptAnswers<std::pair<HRESULT, ORNListValORNUnicodeString>> source_keywords;  // by type and source
};

namespace {

using NamePlans = std::vector<std::unique_ptr<KeywordPlan::Kept>>;
const KeptSlot<NamePlans> kNamePlans;
constexpr std::size_t kMostPlans = 8;  // the run's few services; others are asked every time

}  // namespace

// The counter is read and raised in one atomic step, so no two keywords share an index. After
// three keywords the indexes are 0, 1 and 2 and the counter is 3, which is just the table size
// they need.
PlannedKeyword::PlannedKeyword(const char* type, std::string_view keyword)
    : type_(type), type_text_(type), text_(std::string(keyword)), index_(g_planned_keywords++) {}

// Finds or adds the entry of this service in the run's tables. When kept_ stays null the plan
// still works: each question then goes to the service and the answer lives in the plan object
// itself.
KeywordPlan::KeywordPlan(ORNICluISOAttributeMapping* mapping) : mapping_(mapping) {
  if (mapping == nullptr) return;
  const std::shared_ptr<NamePlans> plans = RunTables::Keep(kNamePlans);
  if (!plans) return;
  for (const auto& kept : *plans)
    if (kept->service.Get() == mapping) kept_ = kept.get();
  // With eight services already entered, a ninth gets no entry and kept_ stays null.
  if (kept_ == nullptr && plans->size() < kMostPlans) {
    plans->push_back(std::make_unique<Kept>());
    kept_ = plans->back().get();
    // The entry takes its own hold on the service. The search above compares bare addresses, which
    // is only sound while the service of each entry stays alive.
    kept_->service = ORNPtr<ORNICluISOAttributeMapping>(mapping);
  }
  if (kept_ != nullptr) {
    // Sharing the table keeps kept_ valid for as long as this plan lives. Later additions may move
    // the vector's elements, but these are pointers, so the Kept objects stay in place.
    plans_ = plans;
    // Points at the vector object and not at its data, so it survives the resizing in
    // AttributeName.
    no_source_ = &kept_->no_source;
  }
}

KeywordPlan::~KeywordPlan() = default;

// Answers from the keyword's slot and asks the service only while that slot is empty. A failed
// result is kept like a good one, so it is not asked again. The name handed out points into the
// kept answer and must not outlive the plan.
HRESULT KeywordPlan::AttributeName(const PlannedKeyword& keyword, const ORNUnicodeString*& name,
                                   bool& instance) const {
  if (kept_ == nullptr) return AttributeName(keyword.TypeText(), keyword.Text(), name, instance);
  // Keywords may be built after the table was first sized. With a size of 3, an index of 3 and a
  // counter of 5, both tables grow to 5. The index was drawn from the counter, so the slot then
  // exists; new slots are null, meaning not asked.
  if (kept_->by_place.size() <= keyword.Index()) {
    kept_->by_place.resize(g_planned_keywords.load());
    kept_->no_source.resize(kept_->by_place.size());
  }
  std::unique_ptr<NameAnswer>& answer = kept_->by_place[keyword.Index()];
  if (!answer) {
    // The answer is filled apart and moved into the slot only after the call returns, so an
    // exception leaves the slot empty and the next call asks again.
    auto asked = std::make_unique<NameAnswer>();
    asked->result = mapping_->GetAttributeName(&keyword.TypeText(), &keyword.Text(), &asked->name, &asked->instance);
    answer = std::move(asked);
    // Set only for a successful answer. A failed one keeps 0, so that it goes the full way and its
    // failure gets logged.
    kept_->no_source[keyword.Index()] =
        SUCCEEDED(answer->result) && answer->name && answer->name->View() == kUserDefinedSource ? 1 : 0;
  }
  name = answer->name ? &*answer->name : nullptr;
  instance = answer->instance;
  return answer->result;
}

// The way for keywords that have no place of their own: the answer is looked up by type and
// keyword text. Failed results are kept here too.
HRESULT KeywordPlan::AttributeName(const ORNUnicodeString& type, const ORNUnicodeString& keyword,
                                   const ORNUnicodeString*& name, bool& instance) const {
  const NameAnswer* answer = nullptr;
  AnswerKey key;
  if (kept_ != nullptr) {
    key.Add(type).Add(keyword);
    answer = kept_->by_text.Find(key.View());
  }
  if (answer == nullptr) {
    // Clears the name and the flag of the previous question, which would otherwise show through if
    // the service leaves its outputs untouched.
    asked_ = Asked{};
    asked_.result = mapping_->GetAttributeName(&type, &keyword, &asked_.name, &asked_.instance);
    // Without a kept entry the name points into asked_, so it holds only until the next question
    // by text on this plan.
    if (kept_ == nullptr) {
      name = asked_.name ? &*asked_.name : nullptr;
      instance = asked_.instance;
      return asked_.result;
    }
    // From here the name refers to the kept entry and not to asked_, which the next new question
    // overwrites.
    answer = &kept_->by_text.Keep(key.View(), NameAnswer{asked_.result, asked_.name, asked_.instance});
  }
  name = answer->name ? &*answer->name : nullptr;
  instance = answer->instance;
  return answer->result;
}

namespace {

// Gives nothing when the list or its count can't be had, and an empty vector when the type has no
// keywords; callers can tell the two apart.
std::optional<std::vector<ORNUnicodeString>> ListKeywords(ORNICluISOAttributeMapping* mapping,
                                                          const ORNUnicodeString& type) {
  ORNPtr<ORNIStringList> list;
  if (FAILED(mapping->ListISOAttributeNames(&type, list.Put())) || !list) return std::nullopt;
  unsigned int count = 0;
  if (FAILED(list->Count(&count))) return std::nullopt;
  std::vector<ORNUnicodeString> keywords(count);
  // This list counts from 0, unlike the rule lists. An item that can't be read becomes an empty
  // text, so the others keep their places and the length still equals the count.
  for (unsigned int i = 0; i < count; ++i)
    if (FAILED(list->Item(i, &keywords[i]))) keywords[i] = ORNUnicodeString();
  return keywords;
}

}  // namespace

// Returns null when the listing failed. Without a kept entry the result lives in listed_ and is
// replaced by the next call on this plan.
const std::vector<ORNUnicodeString>* KeywordPlan::Keywords(const ORNUnicodeString& type) const {
  if (kept_ == nullptr) {
    listed_ = ListKeywords(mapping_, type);
    return listed_ ? &*listed_ : nullptr;
  }
  AnswerKey key;
  key.Add(type);
  const auto* kept = kept_->keywords.Find(key.View());
  // The empty optional of a failed listing is kept as well, so the service is asked once per type
  // and a failure is not tried again.
  if (kept == nullptr) kept = &kept_->keywords.Keep(key.View(), ListKeywords(mapping_, type));
  return *kept ? &**kept : nullptr;
}

// On return `names` points at a list even when the call failed, either a kept one or sourced_; the
// result tells whether its content counts.
HRESULT KeywordPlan::SourceKeywords(const ORNUnicodeString& type, const ORNUnicodeString& source,
                                    const ORNListValORNUnicodeString*& names) const {
  AnswerKey key;
  if (kept_ != nullptr) {
    key.Add(type).Add(source);
    if (const auto* kept = kept_->source_keywords.Find(key.View())) {
      names = &kept->second;
      return kept->first;
    }
  }
  const HRESULT hr = mapping_->GetISOAttributeNames(&type, &source, &sourced_);
  names = &sourced_;
  // A failure is handed on without being kept. The list then stays in sourced_, which the next
  // call to the service overwrites.
  if (kept_ == nullptr || FAILED(hr)) return hr;
  names = &kept_->source_keywords.Keep(key.View(), {hr, sourced_}).second;
  return hr;
}

namespace {

// Steps shared by the text and the boolean resolution: the raw value, or
// nothing (S_OK) when the source gives none, or a failure.
constexpr std::string_view kUserDefined = kUserDefinedSource;
constexpr std::string_view kRuleDefined = kRuleDefinedSource;

// `ask` gives the attribute mapping's answer for the keyword.
template <class Ask>
HRESULT RawValue(ORNBaseUnknown* object, const ORNUnicodeString& keyword_text, const RuleLists& rule, Flavour flavour,
                 Ask&& ask, std::optional<ORNUnicodeString>& raw) {
  // Cleared first because the caller tells "no value" from "empty value" by whether this is set.
  raw.reset();
  const ORNUnicodeString* name = nullptr;
  bool instance = false;
  // A missing or empty name means the keyword is not mapped, which is a failure and gets logged by
  // ResolveWith. A keyword without a value on purpose is mapped to the fixed source tested next.
  if (FAILED(ask(name, instance)) || name == nullptr || name->IsEmpty()) return E_FAIL;
  // Identity is equality of the bytes; the fixed sources need no text built.
  if (name->View() == kUserDefined) return S_OK;
  if (name->View() == kRuleDefined) {
    // A setting in the rule lists wins over the domain switch, which is asked only when the caller
    // left rule_on empty.
    const bool rule_on = rule.rule_on ? *rule.rule_on : orn::sw::DomainSwitchOn(orn::sw::kPCFBL);
    if (rule_on) raw = RuleValue(rule, keyword_text);
    // S_FALSE is a success code: a rule source that is switched off or lacks the keyword ends
    // without a value and without a log line.
    return raw ? S_OK : S_FALSE;
  }

  ORNUnicodeString value;
  if (instance) {
    // The host answers an empty value for an absent attribute; that is judged below.
    (void)ORNEnsPLMServices::GetAttribute(object, *name, value, true);
    raw = std::move(value);
    return S_OK;
  }

  // From here the value comes from a parameter. It is looked for in three steps: the type's
  // attribute interface, the route name in place of the sub-part type, and last the object's whole
  // attribute list.
  auto ens_object = Query<ORNIEnsObject>(object);
  if (!ens_object) return E_FAIL;
  ORNUnicodeString type_name;
  if (FAILED(ens_object->GetTypeName(&type_name))) return E_FAIL;
  ORNPtr<ORNIEnsAttribute> attributes;
  ORNPtr<ORNICkeParm> parm;
  // A refusal here is not final, since the search through the attribute list below can still find
  // the parameter.
  if (SUCCEEDED(ens_object->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())) && attributes) {
    if (FAILED(attributes->GetAttributeParm(*name, parm.Put()))) parm.Reset();
    // A route has no sub-part type of its own; its name stands for it.
    if (!parm && flavour == Flavour::Text && name->View() == kSubPartType && Query<ORNIEnsRoute>(object)) {
      if (FAILED(attributes->GetAttributeParm(ORNUnicodeString(kRouteName), parm.Put()))) parm.Reset();
    }
  }
  // Searches for the mapped name itself, even when the route name was tried in between. Only when
  // this fails too is the attribute reported as missing.
  if (!parm && (FAILED(FindAttributeParm(object, *name, parm)) || !parm)) return E_FAIL;
  // An empty text is passed on as a value; ResolveWith turns it into a failure.
  raw = parm->GetValueText();
  return S_OK;
}

// What the error log returns becomes the result of the resolver, so callers see that code and not
// the one that caused the failure. A null keyword is logged as an empty text.
HRESULT LogFailure(const ORNUnicodeString* keyword) {
  return pcf::LogCatalogError(keyword != nullptr ? *keyword : ORNUnicodeString(), kAttributeMappingErrorKey);
}

// What the resolvers share: the raw value, an empty value as a failure, and
// the log line of every failure. `accept` takes a non-empty value.
template <class Ask, class Accept>
HRESULT ResolveWith(ORNBaseUnknown* object, const ORNUnicodeString& keyword, RuleLists rule, Flavour flavour,
                    Ask&& ask, Accept&& accept) {
  // A failure that orn::Guarded itself reports is logged in the same way as one returned by
  // RawValue.
  const HRESULT hr = orn::Guarded([&]() -> HRESULT {
    std::optional<ORNUnicodeString> raw;
    const HRESULT got = RawValue(object, keyword, rule, flavour, ask, raw);
    if (FAILED(got)) return got;
    // No value is a success, and `accept` is not called, so the caller's output keeps what it held
    // before. This also turns the S_FALSE of RawValue into S_OK.
    if (!raw) return S_OK;
    if (raw->IsEmpty()) return E_FAIL;
    accept(*raw);
    return S_OK;
  });
  return FAILED(hr) ? LogFailure(&keyword) : hr;
}

// The same with the keyword's type and text given: a missing argument is logged.
template <class Accept>
HRESULT ResolveWith(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                    const ORNUnicodeString* keyword, RuleLists rule, Flavour flavour, bool has_out, Accept&& accept) {
  if (object == nullptr || mapping == nullptr || type == nullptr || keyword == nullptr || !has_out)
    return LogFailure(keyword);
  if (*type == '\0' || keyword->IsEmpty()) return LogFailure(keyword);
  // Built for this one call, yet it shares the run's kept answers. It has to live until the end of
  // the function, because the name given by `ask` may point into it.
  const KeywordPlan plan(mapping);
  const ORNUnicodeString type_text(type);
  const auto ask = [&](const ORNUnicodeString*& name, bool& instance) {
    return plan.AttributeName(type_text, *keyword, name, instance);
  };
  return ResolveWith(object, *keyword, rule, flavour, ask, accept);
}

// What the plan answered for a planned keyword.
struct PlanAnswer {
  // Starts as a failure, so an answer that was not filled in can't pass for a mapped keyword.
  HRESULT result = E_FAIL;
  const ORNUnicodeString* name = nullptr;
  bool instance = false;
};

// The rest of a planned keyword's resolution once its source is known; apart,
// so that a keyword of no source returns without its frame.
template <class Accept>
[[gnu::noinline]] HRESULT ResolveAnswered(ORNBaseUnknown* object, const PlannedKeyword& keyword, RuleLists rule,
                                          Flavour flavour, const PlanAnswer& answer, Accept&& accept) {
  // Plays back the answer already fetched, so RawValue runs unchanged and the plan is not asked a
  // second time.
  const auto ask = [&](const ORNUnicodeString*& name, bool& instance) {
    name = answer.name;
    instance = answer.instance;
    return answer.result;
  };
  return ResolveWith(object, keyword.Text(), rule, flavour, ask, accept);
}

// The same for a planned keyword. The plan is asked once, here: most
// keywords of a record come from no source at all and need nothing more.
template <class Accept>
HRESULT ResolveWith(ORNBaseUnknown* object, const KeywordPlan& plan, const PlannedKeyword& keyword, RuleLists rule,
                    Flavour flavour, bool has_out, Accept&& accept) {
  // The out argument is checked before the plan is asked, so a null one is logged even for a
  // keyword that has no source.
  if (object == nullptr || plan.Service() == nullptr || !has_out) return LogFailure(&keyword.Text());
  if (*keyword.Type() == '\0' || keyword.Text().IsEmpty()) return LogFailure(&keyword.Text());
  PlanAnswer answer;
  if (FAILED(orn::Guarded([&] {
        answer.result = plan.AttributeName(keyword, answer.name, answer.instance);
        return S_OK;
      })))
    return LogFailure(&keyword.Text());
  // Gives the same outcome as RawValue would for this source: S_OK and an untouched output. A
  // failed answer or a missing name goes on to ResolveAnswered, where it becomes a logged failure.
  if (SUCCEEDED(answer.result) && answer.name != nullptr && answer.name->View() == kUserDefined) return S_OK;
  return ResolveAnswered(object, keyword, rule, flavour, answer, accept);
}

// "<Unset>" in upper or lower case, such as "<UNSET>", leaves the value as it was and the resolver
// still succeeds. Callers must check whether the value is set, not only the result.
void AcceptText(const ORNUnicodeString& raw, std::optional<std::string>* value) {
  if (!raw.IsEqualIgnoringCase(kUnset)) *value = raw.Utf8();
}

// Only the exact lower-case words count. "True" or "1" changes nothing and still gives S_OK, so
// the caller's flag must hold its default before the call.
void AcceptBoolean(const ORNUnicodeString& raw, std::int32_t* flag) {
  const std::string bytes = ORNConvertTo8Bit(raw);
  if (bytes == "false") *flag = 0;
  if (bytes == "true") *flag = 1;
}

}  // namespace

HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const ORNUnicodeString& keyword, RuleLists rule, std::optional<std::string>* value) {
  return ResolveWith(object, mapping, type, &keyword, rule, Flavour::Text, value != nullptr,
                     [&](const ORNUnicodeString& raw) { AcceptText(raw, value); });
}

// Does the same as the overload above, but the keyword's texts are already built and its answer is
// found by index instead of by text.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, const KeywordPlan& plan, const PlannedKeyword& keyword,
                              RuleLists rule, std::optional<std::string>* value) {
  return ResolveWith(object, plan, keyword, rule, Flavour::Text, value != nullptr,
                     [&](const ORNUnicodeString& raw) { AcceptText(raw, value); });
}

HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const char* keyword, RuleLists rule, std::optional<std::string>* value) {
  if (keyword == nullptr) return LogFailure(nullptr);  // what a missing argument comes to
  return ResolveAttributeValue(object, mapping, type, ORNUnicodeString(keyword), rule, value);
}

HRESULT ResolveBooleanAttribute(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                                const char* keyword, RuleLists rule, std::int32_t* flag) {
  if (keyword == nullptr) return LogFailure(nullptr);  // as in ResolveAttributeValue
  const ORNUnicodeString text(keyword);
  return ResolveWith(object, mapping, type, &text, rule, Flavour::Boolean, flag != nullptr,
                     [&](const ORNUnicodeString& raw) { AcceptBoolean(raw, flag); });
}

HRESULT ResolveBooleanAttribute(ORNBaseUnknown* object, const KeywordPlan& plan, const PlannedKeyword& keyword,
                                RuleLists rule, std::int32_t* flag) {
  return ResolveWith(object, plan, keyword, rule, Flavour::Boolean, flag != nullptr,
                     [&](const ORNUnicodeString& raw) { AcceptBoolean(raw, flag); });
}

// Looks through all attributes of the object for a parameter of exactly this name. `parm` is null
// after a failed search, but is left untouched when the arguments are refused.
HRESULT FindAttributeParm(ORNBaseUnknown* object, const ORNUnicodeString& name, ORNPtr<ORNICkeParm>& parm) {
  if (object == nullptr || name.IsEmpty()) return E_INVALIDARG;
  parm.Reset();
  ORNListValORNBaseUnknown_var all;
  const HRESULT listed = ORNEnsPLMServices::GetAllAttributesOfObject(object, all, nullptr, true);
  if (FAILED(listed)) return E_FAIL;
  for (const auto& entry : all) {
    auto candidate = Query<ORNICkeParm>(entry);
    if (!candidate) break;  // the list holds parameters first; anything else ends them
    if (candidate->GetName().Compare(name) == ORN_TEXT_IDENTICAL) {
      parm = candidate;
      // Returns the success code of the listing, which need not be S_OK, so callers should test it
      // with FAILED or SUCCEEDED.
      return listed;
    }
  }
  return E_FAIL;
}

// Goes from the type name to the resource of its main specification role, then to the component's
// specification for that resource and to its name. `name` is written only on success.
HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                 ORNUnicodeString& name) {
  if (component == nullptr) return E_INVALIDARG;
  if (!Query<ORNIEnsObject>(component)) return E_FAIL;
  ORNUnicodeString resource;
  // A type without such a resource, or a role that can't be resolved, is no error: the
  // specification is then asked for with an empty resource name.
  if (auto roles = QueryOnTransient<ORNIEnsSpecResource>(type_name.Utf8().c_str())) {
    if (FAILED(roles->GetResourceForRole(ORNUnicodeString("MainSpecification"), resource)))
      resource = ORNUnicodeString();
  }
  auto physical = Query<ORNIEnsPhysical>(component);
  ORNPtr<ORNBaseUnknown> specification;
  if (!physical || FAILED(physical->GetSpecification(resource, specification.Put())) || !specification) return E_FAIL;
  ORNUnicodeString found;
  if (FAILED(ORNEnsPRMSpecification::GetSpecName(specification.Get(), found)) || found.IsEmpty()) return E_FAIL;
  name = found;
  return S_OK;
}

// Gets the attribute interface for the object's own type, for use with ReadAttributeText. Unlike
// RawValue, it has no fallback to the full attribute list.
HRESULT GetOwnAttributes(ORNBaseUnknown* object, ORNPtr<ORNIEnsAttribute>& attributes) {
  attributes.Reset();
  auto ens_object = Query<ORNIEnsObject>(object);
  if (!ens_object) return E_FAIL;
  ORNUnicodeString type_name;
  if (FAILED(ens_object->GetTypeName(&type_name))) return E_FAIL;
  if (FAILED(ens_object->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())) || !attributes) {
    (void)attributes.Detach();  // a refusal may leave the slot as it was
    return E_FAIL;
  }
  return S_OK;
}

// Leaves `value` untouched when the parameter isn't found, so a default set by the caller
// survives.
HRESULT ReadAttributeText(ORNIEnsAttribute* attributes, const ORNUnicodeString& name, ORNUnicodeString& value) {
  ORNPtr<ORNICkeParm> parm;
  if (attributes == nullptr || FAILED(attributes->GetAttributeParm(name, parm.Put())) || !parm) return E_FAIL;
  value = parm->GetValueText();
  return S_OK;
}

// The name must be given and still be empty on entry; a name left over from an earlier call is
// refused with E_INVALIDARG. `spool` may be null when the caller needs only the name.
HRESULT GetSpoolName(ORNBaseUnknown* object, std::optional<std::string>* name, ORNPtr<ORNBaseUnknown>* spool) {
  if (object == nullptr || name == nullptr || name->has_value()) return E_INVALIDARG;
  auto physical = Query<ORNIEnsPhysical>(object);
  if (!physical) return E_FAIL;
  ORNPtr<ORNBaseUnknown> holder;
  if (FAILED(physical->GetParentSpool(holder.Put()))) return E_FAIL;
  // An object outside any spool is a success with no name and with `spool` untouched, so callers
  // have to test both the result and the name.
  if (!holder) return S_OK;
  if (!Query<ORNIEnsSpool>(holder)) return E_FAIL;

  ORNUnicodeString text;
  HRESULT hr = S_OK;
  // The switch decides whether the spool is named by its instance name or by its part number.
  if (orn::sw::DomainSwitchOn(orn::sw::kPCFSpoolInstanceName)) {
    hr = ORNEnsPLMServices::GetInstanceName(holder.Get(), text);
  } else {
    hr = ORNEnsProdServices::GetPartNumber(holder.Get(), text, 1);
    if (FAILED(hr)) return E_FAIL;
  }
  if (FAILED(hr)) return hr;
  // A spool with an empty name leaves `name` unset, but the spool itself is still handed out
  // below.
  if (!text.IsEmpty()) *name = ORNConvertTo8Bit(text);
  if (spool != nullptr) *spool = holder;
  return hr;
}

namespace {

std::string Lower(const ORNUnicodeString& text) {
  std::string out = text.Utf8();
  // The cast matters because tolower is undefined for negative values, which the bytes of
  // non-ASCII UTF-8 text become where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The object across a gasket: the first connected object that is neither
// equipment, nor a nozzle, nor the component itself. Null when none is.
HRESULT AcrossGasket(ORNBaseUnknown* gasket, ORNBaseUnknown* component, ORNPtr<ORNBaseUnknown>& across) {
  across.Reset();
  auto connectable = Query<ORNIEnsConnectable>(gasket);
  // A gasket that can't be asked for its connections counts as having nothing across it. The
  // caller then keeps the object chosen by its mode.
  if (!connectable) return S_OK;
  ORNListValORNBaseUnknown_var own_ports, objects, their_ports;
  // The three lists run in parallel, one entry per connection, so unequal lengths mean the answer
  // can't be relied on and is treated as no connection.
  if (FAILED(connectable->ListConnections(&own_ports, &objects, &their_ports, true)) ||
      own_ports.Size() != objects.Size() || objects.Size() != their_ports.Size())
    return S_OK;
  for (const auto& other : objects) {
    auto ens_object = Query<ORNIEnsObject>(other);
    ORNUnicodeString type_name;
    // One neighbour of unreadable type fails the whole search, even if a later one would fit,
    // because it can't be ruled out as equipment.
    if (!ens_object || FAILED(ens_object->GetTypeName(&type_name))) return E_FAIL;
    ORNPtr<ORNIEnsEquipment> equipment;
    if (SUCCEEDED(ens_object->GetTypeInterface(type_name, ORNIEnsEquipment::IID, equipment.PutVoid())) && equipment)
      continue;
    const ComponentClass c = ClassifyNeighbour(other.Get());
    // Both sides are asked for the same base interface first, since two different interface
    // pointers to one object need not be equal.
    const bool is_self = Query<ORNBaseUnknown>(other).Get() == Query<ORNBaseUnknown>(component).Get();
    // A nozzle is recognised by its type code or by a symbol containing "nozzle" in any case, so
    // either sign is enough to skip it.
    if (!is_self && c.type_code != kTypeNozzle && Lower(c.symbol).find("nozzle") == std::string::npos) {
      across = other;
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace

// Builds the text for one object: the component in mode 0, the connected object in mode 1, none in
// any other mode. `reference` is written only at the end, so a failure leaves the caller's text as
// it was.
HRESULT BuildConnectionReference(ORNBaseUnknown* component, ORNBaseUnknown* connected,
                                 ORNICluISOAttributeMapping* mapping, int mode, std::string& reference) {
  if (component == nullptr || connected == nullptr || mapping == nullptr) return E_INVALIDARG;
  ORNPtr<ORNBaseUnknown> r;
  if (mode == 0) r = ORNPtr<ORNBaseUnknown>(component);
  if (mode == 1) r = ORNPtr<ORNBaseUnknown>(connected);

  const ComponentClass c = ClassifyNeighbour(connected);
  // A gasket is looked through whatever the mode. For a valve joined to a flange by a gasket, mode
  // 0 starts with the valve but the reference describes the flange. If nothing suitable lies
  // across, the choice made by the mode stands.
  if (c.type_code == kTypeGasket || Lower(c.symbol).find("gasket") != std::string::npos) {
    ORNPtr<ORNBaseUnknown> across;
    if (FAILED(AcrossGasket(connected, component, across))) return E_FAIL;
    if (across) r = across;
  }

  std::string text;
  // Without an object the reference becomes empty and the call still succeeds.
  if (r) {
    auto occurrence = Query<ORNIPLMNavOccurrence>(r);
    if (!occurrence) return E_FAIL;
    ORNPtr<ORNBaseUnknown> pipeline;
    const bool has_pipeline = FindPipeline(r.Get(), nullptr, pipeline) == PipelineSearch::Found && pipeline;
    std::optional<std::string> spool_name;
    // The spool part is optional: a failure to get the name just leaves it out.
    if (SUCCEEDED(GetSpoolName(r.Get(), &spool_name, nullptr)) && spool_name)
      text.append("Spool: ").append(*spool_name).append(" ");
    if (has_pipeline) {
      std::optional<std::string> line_reference;
      (void)ResolveAttributeValue(pipeline.Get(), mapping, "Pipeline", kPipelineReference, RuleLists{},
                                  &line_reference);
      // Also reached when the keyword has no source or its value is "<Unset>", not only after a
      // failure. The pipeline's PLM identifier then stands in.
      if (!line_reference) {
        ORNUnicodeString id;
        if (SUCCEEDED(ORNEnsPLMServices::GetPLMID(pipeline.Get(), id))) line_reference = ORNConvertTo8Bit(id);
      }
      // Each part ends in a blank, so spool S1 on line L100 gives "Spool: S1 Pipe Line: L100 "
      // with the last blank kept. If the identifier can't be read either, the label stands without
      // a value.
      text.append("Pipe Line: ").append(line_reference ? *line_reference : std::string()).append(" ");
    }
  }
  reference = std::move(text);
  return S_OK;
}

}  // namespace mapping
