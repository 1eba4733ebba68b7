// Attribute value resolution through "ISOAttributeMapping", the design
// attributes and the rule lists; failures go to the run's error log.
#include "mapping/attribute_values.h"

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
  if (rule.names == nullptr || rule.values == nullptr || rule.names->Size() != rule.values->Size())
    return std::nullopt;
  const int at = rule.names->Locate(keyword);
  if (at == 0) return std::nullopt;
  return rule.values->At1(at);
}

enum class Flavour { Text, Boolean };

// What an attribute mapping service answered for a type and a keyword, kept
// for the run (the run's keyword plan): a record asks for some forty
// keywords, the same for every record of the run, and the answers change
// only with the tables. Kept per service object, which the plan holds, so
// that no other object takes its address.
struct NameAnswer {
  HRESULT result = S_OK;
  std::optional<ORNUnicodeString> name;
  bool instance = false;
};
struct NamePlan {
  ORNPtr<ORNICluISOAttributeMapping> service;
  KeptAnswers<NameAnswer> answers;
};
using NamePlans = std::vector<NamePlan>;
const KeptSlot<NamePlans> kNamePlans;
constexpr std::size_t kMostPlans = 8;  // the run's few services; others are asked every time

// The answer of `mapping` for `type` and `keyword`: from the run's plan when
// it has one, else asked now (and kept when the run keeps plans).
HRESULT AttributeName(ORNICluISOAttributeMapping* mapping, const ORNUnicodeString& type,
                      const ORNUnicodeString& keyword, std::optional<ORNUnicodeString>& name, bool& instance) {
  const std::shared_ptr<NamePlans> plans = RunTables::Keep(kNamePlans);
  NamePlan* plan = nullptr;
  if (plans) {
    for (NamePlan& p : *plans)
      if (p.service.Get() == mapping) plan = &p;
    if (plan == nullptr && plans->size() < kMostPlans) plan = &plans->emplace_back(NamePlan{ORNPtr(mapping), {}});
  }
  if (plan == nullptr) return mapping->GetAttributeName(&type, &keyword, &name, &instance);
  AnswerKey key;
  key.Add(type).Add(keyword);
  const NameAnswer* answer = plan->answers.Find(key.View());
  if (answer == nullptr) {
    NameAnswer asked;
    asked.result = mapping->GetAttributeName(&type, &keyword, &asked.name, &asked.instance);
    answer = &plan->answers.Keep(key.View(), std::move(asked));
  }
  name = answer->name;
  instance = answer->instance;
  return answer->result;
}

// Steps shared by the text and the boolean resolution: the raw value, or
// nothing (S_OK) when the source gives none, or a failure.
HRESULT RawValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                 const ORNUnicodeString& keyword_text, const RuleLists& rule, Flavour flavour,
                 std::optional<ORNUnicodeString>& raw) {
  raw.reset();
  if (*type == '\0' || keyword_text.IsEmpty()) return E_FAIL;
  const ORNUnicodeString type_text(type);
  std::optional<ORNUnicodeString> name;
  bool instance = false;
  if (FAILED(AttributeName(mapping, type_text, keyword_text, name, instance)) || !name || name->IsEmpty())
    return E_FAIL;
  // Identity is equality of the bytes; the fixed sources need no text built.
  if (name->View() == kUserDefinedSource) return S_OK;
  const bool rule_on = orn::sw::DomainSwitchOn(orn::sw::kPCFBL);
  if (name->View() == kRuleDefinedSource) {
    if (rule_on) raw = RuleValue(rule, keyword_text);
    return raw ? S_OK : S_FALSE;
  }

  ORNUnicodeString value;
  if (instance) {
    // The host answers an empty value for an absent attribute; that is judged below.
    (void)ORNEnsPLMServices::GetAttribute(object, *name, value, true);
    raw = std::move(value);
    return S_OK;
  }

  auto ens_object = Query<ORNIEnsObject>(object);
  if (!ens_object) return E_FAIL;
  ORNUnicodeString type_name;
  if (FAILED(ens_object->GetTypeName(&type_name))) return E_FAIL;
  ORNPtr<ORNIEnsAttribute> attributes;
  ORNPtr<ORNICkeParm> parm;
  if (SUCCEEDED(ens_object->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())) && attributes) {
    if (FAILED(attributes->GetAttributeParm(*name, parm.Put()))) parm.Reset();
    // A route has no sub-part type of its own; its name stands for it.
    if (!parm && flavour == Flavour::Text && name->View() == kSubPartType && Query<ORNIEnsRoute>(object)) {
      if (FAILED(attributes->GetAttributeParm(ORNUnicodeString(kRouteName), parm.Put()))) parm.Reset();
    }
  }
  if (!parm && (FAILED(FindAttributeParm(object, *name, parm)) || !parm)) return E_FAIL;
  raw = parm->GetValueText();
  return S_OK;
}

HRESULT LogFailure(const ORNUnicodeString* keyword) {
  return pcf::LogCatalogError(keyword != nullptr ? *keyword : ORNUnicodeString(), kAttributeMappingErrorKey);
}

// What both resolvers share: the arguments, the raw value, an empty value as
// a failure, and the log line of every failure. `accept` takes a non-empty
// value. A null `keyword` is a missing argument.
template <class Accept>
HRESULT ResolveWith(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                    const ORNUnicodeString* keyword, RuleLists rule, Flavour flavour, bool has_out, Accept&& accept) {
  HRESULT hr = E_INVALIDARG;
  if (object != nullptr && mapping != nullptr && type != nullptr && keyword != nullptr && has_out) {
    hr = orn::Guarded([&]() -> HRESULT {
      std::optional<ORNUnicodeString> raw;
      const HRESULT got = RawValue(object, mapping, type, *keyword, rule, flavour, raw);
      if (FAILED(got)) return got;
      if (!raw) return S_OK;
      if (raw->IsEmpty()) return E_FAIL;
      accept(*raw);
      return S_OK;
    });
  }
  return FAILED(hr) ? LogFailure(keyword) : hr;
}

}  // namespace

HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const ORNUnicodeString& keyword, RuleLists rule, std::optional<std::string>* value) {
  return ResolveWith(object, mapping, type, &keyword, rule, Flavour::Text, value != nullptr,
                     [&](const ORNUnicodeString& raw) {
                       if (!raw.IsEqualIgnoringCase(kUnset)) *value = raw.Utf8();
                     });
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
                     [&](const ORNUnicodeString& raw) {
                       const std::string bytes = ORNConvertTo8Bit(raw);
                       if (bytes == "false") *flag = 0;
                       if (bytes == "true") *flag = 1;
                     });
}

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
      return listed;
    }
  }
  return E_FAIL;
}

HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                 ORNUnicodeString& name) {
  if (component == nullptr) return E_INVALIDARG;
  if (!Query<ORNIEnsObject>(component)) return E_FAIL;
  ORNUnicodeString resource;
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

HRESULT ReadAttributeText(ORNIEnsAttribute* attributes, const ORNUnicodeString& name, ORNUnicodeString& value) {
  ORNPtr<ORNICkeParm> parm;
  if (attributes == nullptr || FAILED(attributes->GetAttributeParm(name, parm.Put())) || !parm) return E_FAIL;
  value = parm->GetValueText();
  return S_OK;
}

HRESULT GetSpoolName(ORNBaseUnknown* object, std::optional<std::string>* name, ORNPtr<ORNBaseUnknown>* spool) {
  if (object == nullptr || name == nullptr || name->has_value()) return E_INVALIDARG;
  auto physical = Query<ORNIEnsPhysical>(object);
  if (!physical) return E_FAIL;
  ORNPtr<ORNBaseUnknown> holder;
  if (FAILED(physical->GetParentSpool(holder.Put()))) return E_FAIL;
  if (!holder) return S_OK;
  if (!Query<ORNIEnsSpool>(holder)) return E_FAIL;

  ORNUnicodeString text;
  HRESULT hr = S_OK;
  if (orn::sw::DomainSwitchOn(orn::sw::kPCFSpoolInstanceName)) {
    hr = ORNEnsPLMServices::GetInstanceName(holder.Get(), text);
  } else {
    hr = ORNEnsProdServices::GetPartNumber(holder.Get(), text, 1);
    if (FAILED(hr)) return E_FAIL;
  }
  if (FAILED(hr)) return hr;
  if (!text.IsEmpty()) *name = ORNConvertTo8Bit(text);
  if (spool != nullptr) *spool = holder;
  return hr;
}

namespace {

std::string Lower(const ORNUnicodeString& text) {
  std::string out = text.Utf8();
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The object across a gasket: the first connected object that is neither
// equipment, nor a nozzle, nor the component itself. Null when none is.
HRESULT AcrossGasket(ORNBaseUnknown* gasket, ORNBaseUnknown* component, ORNPtr<ORNBaseUnknown>& across) {
  across.Reset();
  auto connectable = Query<ORNIEnsConnectable>(gasket);
  if (!connectable) return S_OK;
  ORNListValORNBaseUnknown_var own_ports, objects, their_ports;
  if (FAILED(connectable->ListConnections(&own_ports, &objects, &their_ports, true)) ||
      own_ports.Size() != objects.Size() || objects.Size() != their_ports.Size())
    return S_OK;
  for (const auto& other : objects) {
    auto ens_object = Query<ORNIEnsObject>(other);
    ORNUnicodeString type_name;
    if (!ens_object || FAILED(ens_object->GetTypeName(&type_name))) return E_FAIL;
    ORNPtr<ORNIEnsEquipment> equipment;
    if (SUCCEEDED(ens_object->GetTypeInterface(type_name, ORNIEnsEquipment::IID, equipment.PutVoid())) && equipment)
      continue;
    const ComponentClass c = ClassifyNeighbour(other.Get());
    const bool is_self = Query<ORNBaseUnknown>(other).Get() == Query<ORNBaseUnknown>(component).Get();
    if (!is_self && c.type_code != kTypeNozzle && Lower(c.symbol).find("nozzle") == std::string::npos) {
      across = other;
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace

HRESULT BuildConnectionReference(ORNBaseUnknown* component, ORNBaseUnknown* connected,
                                 ORNICluISOAttributeMapping* mapping, int mode, std::string& reference) {
  if (component == nullptr || connected == nullptr || mapping == nullptr) return E_INVALIDARG;
  ORNPtr<ORNBaseUnknown> r;
  if (mode == 0) r = ORNPtr<ORNBaseUnknown>(component);
  if (mode == 1) r = ORNPtr<ORNBaseUnknown>(connected);

  const ComponentClass c = ClassifyNeighbour(connected);
  if (c.type_code == kTypeGasket || Lower(c.symbol).find("gasket") != std::string::npos) {
    ORNPtr<ORNBaseUnknown> across;
    if (FAILED(AcrossGasket(connected, component, across))) return E_FAIL;
    if (across) r = across;
  }

  std::string text;
  if (r) {
    auto occurrence = Query<ORNIPLMNavOccurrence>(r);
    if (!occurrence) return E_FAIL;
    ORNPtr<ORNBaseUnknown> pipeline;
    const bool has_pipeline = FindPipeline(r.Get(), nullptr, pipeline) == PipelineSearch::Found && pipeline;
    std::optional<std::string> spool_name;
    if (SUCCEEDED(GetSpoolName(r.Get(), &spool_name, nullptr)) && spool_name)
      text.append("Spool: ").append(*spool_name).append(" ");
    if (has_pipeline) {
      std::optional<std::string> line_reference;
      (void)ResolveAttributeValue(pipeline.Get(), mapping, "Pipeline", kPipelineReference, RuleLists{},
                                  &line_reference);
      if (!line_reference) {
        ORNUnicodeString id;
        if (SUCCEEDED(ORNEnsPLMServices::GetPLMID(pipeline.Get(), id))) line_reference = ORNConvertTo8Bit(id);
      }
      text.append("Pipe Line: ").append(line_reference ? *line_reference : std::string()).append(" ");
    }
  }
  reference = std::move(text);
  return S_OK;
}

}  // namespace mapping
