// Calling the company rule through the host's rule services.
#include "mapping/business_rule.h"

#include "host/business_rule.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/attribute_values.h"
#include "mapping/table_access.h"
#include "output/error_log.h"

namespace mapping {
namespace {
constexpr const char* kRuleSource = "KORVELANDIUM-DEFINED";

// The rule a run was handed for the role, kept for the run: each record
// still gets a fresh context, and the rule runs on it.
struct KeptRule {
  // Kept next to the rule because a later call still needs the resource to make its context and to
  // check that context's rule name.
  ORNUnicodeString resource;
  ORNPtr<ORNIEnsComputationRule> rule;
};
const KeptSlot<KeptRule> kRule;
}  // namespace

// A null service or a null or empty type goes straight to the log. The logging result is returned,
// so a success code does not prove that names was filled; ClassifyAfresh empties the list after a
// logged failure.
HRESULT GetRuleAttributeNames(ORNICluISOAttributeMapping* mapping, const char* type,
                              ORNListValORNUnicodeString& names) {
  if (mapping != nullptr && type != nullptr && *type != '\0') {
    const ORNUnicodeString type_text(type), source(kRuleSource);
    if (SUCCEEDED(mapping->GetISOAttributeNames(&type_text, &source, &names))) return S_OK;
  }
  return pcf::LogCatalogError(kRuleSource, "ISOAttributeMappingError");
}

HRESULT GetRuleAttributeNames(const KeywordPlan& plan, const char* type, const ORNListValORNUnicodeString*& names) {
  // Shared empty list, so names points at something readable even when the plan is never asked.
  static const ORNListValORNUnicodeString kNone;
  names = &kNone;
  if (plan.Service() != nullptr && type != nullptr && *type != '\0') {
    static const ORNUnicodeString source(kRuleSource);
    if (SUCCEEDED(plan.SourceKeywords(ORNUnicodeString(type), source, names))) return S_OK;
  }
  return pcf::LogCatalogError(kRuleSource, "ISOAttributeMappingError");
}

HRESULT ComputeRuleAttributeValues(ORNBaseUnknown* object, const ORNListValORNUnicodeString& names,
                                   const char* component_name, ORNListValORNUnicodeString& values) {
  // Nothing to compute counts as success, and values stays as the caller passed it.
  if (object == nullptr || names.Size() == 0) return S_OK;
  // With no kept slot, the resource and the rule are looked up on every call.
  const std::shared_ptr<KeptRule> kept = RunTables::Keep(kRule);
  ORNUnicodeString resource;
  ORNPtr<ORNIEnsComputationRule> rule;
  if (kept && kept->rule) {
    resource = kept->resource;
    rule = kept->rule;
  } else {
    auto resources = QueryOnTransient<ORNIEnsSpecResource>(ORN_PIPING_LATE_TYPE);
    if (!resources) return E_FAIL;
    if (FAILED(resources->GetResourceForRole(ORN_ROLE_COMPUTE_PCF_ATTRIBUTES, resource)) || resource.IsEmpty())
      return E_FAIL;
  }

  ORNPtr<ORNIEnsRuleContext> context;
  if (FAILED(ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(resource, context)) || !context) return E_FAIL;
  if (!rule) {
    if (FAILED(ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(resource, rule)) || !rule) return E_FAIL;
    // Stored only once both look-ups have succeeded, so a failed one is tried again by the next
    // call.
    if (kept) *kept = KeptRule{resource, rule};
  }

  ORNUnicodeString rule_name;
  // The context must name the very resource it was made from; otherwise no parameter is set and
  // the rule does not run.
  if (FAILED(context->GetRuleName(rule_name)) || rule_name.Compare(resource) != ORN_TEXT_IDENTICAL) return E_FAIL;
  if (FAILED(context->SetListParameter(orn::rule::kListISOAttributeNames, names, true))) return E_FAIL;
  if (component_name != nullptr) {
    // Null means no component name is passed, while an empty one is refused before the rule runs.
    if (*component_name == '\0') return E_FAIL;
    ORNListValORNUnicodeString one;
    one.Append(component_name);
    if (FAILED(context->SetListParameter(orn::rule::kComponentName, one, true))) return E_FAIL;
  }
  auto cke = Query<ORNICkeObject>(object);
  if (!cke) return E_FAIL;
  (void)rule->Execute(cke.Get(), context.Get(), ORNListValORNBaseUnknown_var());
  // Success rests on reading the value list back, not on what Execute returned. The list's length
  // is not compared with names, so callers check it before using a position, as ClassifyAfresh
  // does.
  return SUCCEEDED(context->GetListParameter(orn::rule::kListAttributeValues, values)) ? S_OK : E_FAIL;
}

}  // namespace mapping
