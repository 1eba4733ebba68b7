// Classification of components: symbol resolution from the design, SKEY and
// ISO type from the symbol table or the company rule, type code from the
// vocabulary.
#include "mapping/classification.h"

#include <cstring>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "output/error_log.h"
#include "vocabulary/vocabulary.h"

namespace mapping {
namespace {

const ORNUnicodeString kComponentType("Component");
const ORNUnicodeString kRuleSource(kRuleDefinedSource);

// "<Unset>" and the like: the host marks an unset value with "Unset" after one character.
bool IsUnset(const ORNUnicodeString& value) { return value.IsEmpty() || value.SearchSubString("Unset") == 1; }

}  // namespace

HRESULT ResolveSymbolName(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style) {
  symbol = ORNUnicodeString();
  end_style = ORNUnicodeString();
  if (component == nullptr) return S_OK;

  auto spec = QueryOnTransient<ORNICluSpecificationValues>(ORN_PIPING_LATE_TYPE);
  if (!spec) return S_OK;
  ORNUnicodeString attribute_name;
  if (FAILED(spec->GetPipingSymbolAttributeName(attribute_name))) return S_OK;
  if (!attribute_name.IsEmpty()) {
    (void)ORNEnsPLMServices::GetAttribute(component, attribute_name, symbol, true);
    if (symbol.IsEmpty()) (void)ORNEnsPLMServices::GetAttribute(component, attribute_name, symbol, false);
  }

  const bool is_route = static_cast<bool>(Query<ORNIEnsRoute>(component));
  const char* part_type_attribute = is_route ? "V_PartType" : "V_SubPartType";

  auto ens = Query<ORNIEnsObject>(component);
  if (!ens) return S_OK;
  ORNUnicodeString type_name;
  if (FAILED(ens->GetTypeName(&type_name)) || type_name.IsEmpty()) {
    if (symbol.IsEmpty() && Query<ORNISptSupportDefinitionOcc>(component)) {
      ORNPtr<ORNBaseUnknown> reference;
      ORNUnicodeString discipline;
      if (SUCCEEDED(ORNEnsPLMObjServices::GetObjReference(component, reference)) && reference &&
          SUCCEEDED(ORNEnsPLMServices::GetDiscipline(reference.Get(), discipline)) && !IsUnset(discipline))
        symbol = discipline;
    }
    return S_OK;
  }

  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(ens->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())) || !attributes)
    return S_OK;

  if (symbol.IsEmpty()) {
    ORNUnicodeString part_type;
    if (FAILED(ReadAttributeText(attributes.Get(), part_type_attribute, part_type))) return S_OK;
    if (IsUnset(part_type)) {
      if (!is_route) return S_OK;
      symbol = "PIPE";
    } else {
      symbol = part_type;
    }
  }

  ORNUnicodeString style;
  if (SUCCEEDED(ReadAttributeText(attributes.Get(), "V_EndStyle", style))) end_style = style;
  return S_OK;
}

HRESULT ClassifyComponent(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          int& type_code, ORNUnicodeString& type_keyword, Skey& skey) {
  const bool rule_on = orn::sw::DomainSwitchOn(orn::sw::kPCFBL);

  auto spec = QueryOnTransient<ORNICluSpecificationValues>(ORN_PIPING_LATE_TYPE);
  if (!spec) return E_FAIL;
  if (symbol.IsEmpty()) return E_FAIL;
  if (option != nullptr && option->IsEmpty()) return E_FAIL;

  HRESULT hr = S_OK;
  ORNUnicodeString skey_text;
  std::optional<ORNUnicodeString> iso_component;
  bool from_rule = false;

  if (rule_on) {
    auto attribute_mapping = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
    if (!attribute_mapping) return E_FAIL;
    ORNListValORNUnicodeString names;
    if (FAILED(attribute_mapping->GetISOAttributeNames(&kComponentType, &kRuleSource, &names))) {
      if (FAILED(pcf::LogCatalogError(kRuleSource, kAttributeMappingErrorKey))) return E_FAIL;
      names.RemoveAll();
    }
    if (const int p = names.Locate("SKEY"); p != 0) {
      from_rule = true;
      ORNListValORNUnicodeString values;
      hr = ComputeRuleAttributeValues(component, names, nullptr, values);
      if (values.Size() >= p) skey_text = values.At1(p);
    }
  }

  if (!from_rule) {
    std::optional<ORNUnicodeString> iso_symbol;
    if (FAILED(spec->GetISOSymbol(&symbol, &iso_symbol, &iso_component, option)) || !iso_symbol ||
        iso_symbol->IsEmpty())
      return E_FAIL;
    skey_text = *iso_symbol;
  }

  const std::string skey8 = ORNConvertTo8Bit(skey_text);
  if (skey8.size() <= 4) {
    skey = Skey(std::string_view(skey8.c_str()));  // up to a NUL, as a C string reads it
    if (iso_component) {
      type_keyword = *iso_component;
      type_code = vocabulary::TypeCodeOfIsoType(ORNConvertTo8Bit(*iso_component));
    }
  } else {
    type_keyword = skey_text;
    if (skey8 == "GASKET" || skey8 == "NOZZLE" || skey8 == "BALLOON" || skey8 == "REINFORCE") {
      type_code = vocabulary::TypeCodeOfIsoType(skey8);
    } else if (iso_component) {
      type_keyword = *iso_component;
    }
  }
  return hr;
}

ComponentClass ClassifyNeighbour(ORNBaseUnknown* component) {
  ComponentClass c;
  ORNUnicodeString end_style;
  (void)ResolveSymbolName(component, c.symbol, end_style);
  if (!c.symbol.IsEmpty())
    c.result = ClassifyComponent(component, c.symbol, nullptr, c.type_code, c.type_keyword, c.skey);
  return c;
}

}  // namespace mapping
