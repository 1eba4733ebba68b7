// The value of a PCF attribute keyword for a design object: from a design
// attribute, the company rule or nowhere, as "ISOAttributeMapping" says; and
// the spool name and connection reference texts built from such values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNIEnsAttribute;

class ORNICkeParm;
class ORNICluISOAttributeMapping;

namespace mapping {

inline constexpr const char* kUserDefinedSource = "USER-DEFINED";
inline constexpr const char* kRuleDefinedSource = "KORVELANDIUM-DEFINED";
inline constexpr const char* kAttributeMappingErrorKey = "ISOAttributeMappingError";

// The two parallel lists the business rule produced; either may be null.
struct RuleLists {
  const ORNListValORNUnicodeString* names = nullptr;
  const ORNListValORNUnicodeString* values = nullptr;
};

// The UTF-8 value of `keyword` for `object` of `type` ("Component",
// "Pipeline", "Spool"). `value` is set only when a value is found. A failure
// is logged under the keyword and the logging result returned, so the caller
// carries on without the value.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const char* keyword, RuleLists rule, std::optional<std::string>* value);
// The same with the keyword's text built by the caller, for the keywords
// asked on every component.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const ORNUnicodeString& keyword, RuleLists rule, std::optional<std::string>* value);

// `flag` becomes 1 for the value "true" and 0 for "false" (exact bytes);
// any other value leaves it as it was.
HRESULT ResolveBooleanAttribute(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                                const char* keyword, RuleLists rule, std::int32_t* flag);

// The attribute interface of `object` for its own type name; E_FAIL when it
// gives none.
HRESULT GetOwnAttributes(ORNBaseUnknown* object, ORNPtr<ORNIEnsAttribute>& attributes);

// The name of the component's main specification, `type_name` being its type
// name. E_INVALIDARG for a null component; E_FAIL when a step fails or the
// name is empty.
[[nodiscard]] HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                               ORNUnicodeString& name);

// The text of attribute `name` through `attributes`; E_FAIL when it is absent.
HRESULT ReadAttributeText(ORNIEnsAttribute* attributes, const ORNUnicodeString& name, ORNUnicodeString& value);

// The parameter called exactly `name` among all attributes of `object`.
HRESULT FindAttributeParm(ORNBaseUnknown* object, const ORNUnicodeString& name, ORNPtr<ORNICkeParm>& parm);

// The 8-bit name of the spool holding `object` (instance name or part
// number, by switch); `name` must come in empty. `spool`, when given, gets the
// spool whenever there is one.
HRESULT GetSpoolName(ORNBaseUnknown* object, std::optional<std::string>* name, ORNPtr<ORNBaseUnknown>* spool);

// "Spool: <name> Pipe Line: <reference> " of the object on the other side of
// a connection (mode 1) or of the component itself (mode 0), looking across
// a connected gasket (classified as a neighbour). Possibly empty.
HRESULT BuildConnectionReference(ORNBaseUnknown* component, ORNBaseUnknown* connected,
                                 ORNICluISOAttributeMapping* mapping, int mode, std::string& reference);

}  // namespace mapping
