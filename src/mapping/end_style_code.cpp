// End style lookup: the host's end style text of a component, a port or a
// route end, through "ISOEndStyleMapping" to its ISO code.
#include "mapping/end_style_code.h"

#include <cstring>
#include <optional>

#include "host/design.h"
#include "host/geometry.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/table_access.h"
#include "output/error_log.h"

namespace mapping {
namespace {

constexpr const char* kEndStyleAttribute = "V_EndStyle";
constexpr const char* kRouteJoin = " X ";
constexpr const char* kMappingErrorKey = "EndStyleMappingError";
const KeptSlot<ORNPtr<ORNICluISOEndStyleMapping>> kEndStyleService;

// The host's end style text; empty when there is none to be had.
ORNUnicodeString HostEndStyle(ORNBaseUnknown* component, ORNBaseUnknown* port) {
  ORNUnicodeString text;
  // A port of this kind settles the answer: its own text is returned even when empty, without
  // falling back to the component.
  if (auto plm_port = Query<ORNIPLMPort>(port)) {
    if (auto attributes = Query<ORNIEnsAttribute>(port)) (void)ReadAttributeText(attributes.Get(), kEndStyleAttribute, text);
    return text;
  }
  if (auto route = Query<ORNIEnsRoute>(component)) {
    ORNUnicodeString e1, e2;
    // Only the first style is required; the second may be empty and still be returned for the
    // other end.
    if (FAILED(route->GetRouteEndStyles(&e1, &e2)) || e1.IsEmpty()) return {};
    if (port != nullptr) {
      ORNListValORNBaseUnknown_var ends;
      if (FAILED(route->GetRouteExtremities(&ends))) return {};
      // Positions count from 1 and 0 means not found, so an object that is not an extremity of
      // this route gets no style. Position 1 takes e1, a later one e2.
      const int at = ORNEnsServListTool::LocateInList(ends, port);
      if (at == 0) return {};
      return at == 1 ? e1 : e2;
    }
    // With the switch on, ends "BW" and "FL" give "BW X FL", which the mapping must know as one
    // text. Equal ends, or the switch off, give e1 alone.
    if (orn::sw::VariableStatusOn(orn::sw::kPCFGeneration) && !(e1 == e2)) return ORNUnicodeString(e1).Append(kRouteJoin).Append(e2);
    return e1;
  }
  // Reached when the component is not a route; a port that failed the first query is ignored here.
  ORNPtr<ORNIEnsAttribute> attributes;
  if (SUCCEEDED(GetOwnAttributes(component, attributes))) (void)ReadAttributeText(attributes.Get(), kEndStyleAttribute, text);
  return text;
}

// The code of a host end style text; false when the text is empty or unmapped.
bool MapEndStyle(const ORNUnicodeString& text, char* code) {
  if (text.IsEmpty()) return false;
  std::optional<ORNUnicodeString> iso;
  auto service = KeptService(ORN_PIPING_LATE_TYPE, kEndStyleService);
  if (!service || FAILED(service->GetISOEndStyle(&text, &iso)) || !iso || iso->IsEmpty()) return false;
  // Three bytes are the two characters and their terminator. Another length still returns true
  // with code untouched, so callers should set code beforehand.
  if (iso->Utf8().size() == 2) std::memcpy(code, iso->c_str(), 3);
  return true;
}

}  // namespace

HRESULT GetISOEndStyleCode(ORNBaseUnknown* component, char* code, ORNBaseUnknown* port) {
  if (component == nullptr || code == nullptr) return E_INVALIDARG;
  const ORNUnicodeString text = HostEndStyle(component, port);
  if (MapEndStyle(text, code)) return S_OK;
  // For identifier "P-1" and style "RF" the logged text is "P-1 (RF) "; without a style the
  // parentheses are empty.
  ORNUnicodeString id;
  (void)ORNEnsPLMServices::GetPLMID(component, id);
  (void)pcf::LogCatalogError(id.Append(" (").Append(text).Append(") "), kMappingErrorKey);
  return E_FAIL;
}

std::string MissingEndStyleCode(ORNBaseUnknown* component, ORNBaseUnknown* port) {
  // Reads the style again but does not ask the mapping, so the second message holds only after a
  // lookup for the same component and port has failed.
  const ORNUnicodeString text = HostEndStyle(component, port);
  if (text.IsEmpty()) return "it has no end style (V_EndStyle)";
  return "its end style \"" + text.Utf8() + "\" has no row in ISOEndStyleMapping";
}

// The null checks come first, so neither the host nor the mapping is asked without a component and
// a buffer.
bool FindISOEndStyleCode(ORNBaseUnknown* component, char* code, ORNBaseUnknown* port) {
  return component != nullptr && code != nullptr && MapEndStyle(HostEndStyle(component, port), code);
}

}  // namespace mapping
