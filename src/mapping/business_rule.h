// The company business rule that computes "KORVELANDIUM-DEFINED" keywords.
#pragma once

#include "host/lists.h"
#include "host/text.h"

class ORNICluISOAttributeMapping;

namespace mapping {

class KeywordPlan;

// The keywords of `type` whose source is the rule. Logs its own failure and
// returns the logging result.
HRESULT GetRuleAttributeNames(ORNICluISOAttributeMapping* mapping, const char* type,
                              ORNListValORNUnicodeString& names);
// The same through the plan made for a record: `names` points at the
// keywords (empty after a failure), valid while the plan lives and asks nothing else.
HRESULT GetRuleAttributeNames(const KeywordPlan& plan, const char* type, const ORNListValORNUnicodeString*& names);

// Runs the rule bound to the compute role on `object` for `names`; `values`
// gets one value per name. `component_name` is optional (null: none).
HRESULT ComputeRuleAttributeValues(ORNBaseUnknown* object, const ORNListValORNUnicodeString& names,
                                   const char* component_name, ORNListValORNUnicodeString& values);

}  // namespace mapping
