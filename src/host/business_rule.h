// Company business rules of the host: a resource bound to a role, a rule
// context carrying named list parameters, and the computation rule that runs.
#pragma once

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

// Role of the rule that computes PCF attribute values.
inline constexpr const char* ORN_ROLE_COMPUTE_PCF_ATTRIBUTES = "FluComputeAttributeForPCFBRRole";

// Parameter names of that rule.
namespace orn::rule {
inline constexpr const char* kListISOAttributeNames = "ListISOAttributeNames";
inline constexpr const char* kComponentName = "ComponentName";
inline constexpr const char* kListAttributeValues = "ListAttributeValues";
}  // namespace orn::rule

// Resources bound to roles; queried on a transient host object.
class ORNIEnsSpecResource : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsSpecResource);
  // The name of the resource bound to `role`; E_FAIL and an empty name when none is.
  virtual HRESULT GetResourceForRole(const ORNUnicodeString& role, ORNUnicodeString& resource_name) = 0;
};

// The knowledge view of a design object, handed to a rule it runs on.
class ORNICkeObject : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICkeObject);
};

// Named list parameters in and out of one rule run.
class ORNIEnsRuleContext : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsRuleContext);
  virtual HRESULT GetRuleName(ORNUnicodeString& name) = 0;
  // Stores a copy of `values` under `name`; `replace` false keeps an existing
  // parameter and answers E_FAIL.
  virtual HRESULT SetListParameter(const ORNUnicodeString& name, const ORNListValORNUnicodeString& values,
                                   bool replace) = 0;
  // Copies the parameter into `values`; E_FAIL and an empty list when it is absent.
  virtual HRESULT GetListParameter(const ORNUnicodeString& name, ORNListValORNUnicodeString& values) = 0;
};

// A rule that computes values into its context.
class ORNIEnsComputationRule : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsComputationRule);
  // Runs the rule on `object`; its outputs land in `context`.
  virtual HRESULT Execute(ORNICkeObject* object, ORNIEnsRuleContext* context,
                          const ORNListValORNBaseUnknown_var& parameters) = 0;
};

class ORNEnsBusinessLogicFactory {
 public:
  // A fresh context for the rule resource `rule_name`; E_FAIL when there is no such rule.
  static HRESULT GenerateEnsRuleContext(const ORNUnicodeString& rule_name, ORNPtr<ORNIEnsRuleContext>& context);
  // The rule of the resource `rule_name`; E_FAIL when there is no such rule.
  static HRESULT GetEnsComputationRuleInterface(const ORNUnicodeString& rule_name,
                                                ORNPtr<ORNIEnsComputationRule>& rule);
};
