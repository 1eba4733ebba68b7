// Classification of components: symbol resolution from the design, SKEY and
// ISO type from the symbol table or the company rule, type code and writer
// from the type table.
#include "mapping/classification.h"

#include <cstring>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "output/error_log.h"

namespace mapping {
namespace {

using W = RecordWriter;
constexpr TypeEntry kTypes[] = {
    {10, "ANGLE_BEND", W::PipeOrBend},
    {11, "RETURN_BEND", W::PipeOrBend},
    {12, "FABRICATED_BEND", W::Branch},
    {13, "FLANGED_BEND", W::Branch},
    {30, "CAP", W::Component},
    {40, "CLAMP", W::Component},
    {50, "EXPANDED_CONNECTOR", W::Component},
    {51, "WELDED_CONNECTOR", W::Component},
    {60, "COUPLING", W::Component},
    {70, "CROSS", W::Branch},
    {71, "CROSS-SET-ON", W::None},
    {72, "CROSS-STUB", W::None},
    {80, "ELBOLET", W::Component},
    {81, "ANGLE_ELBOW", W::PipeOrBend},
    {82, "RETURN_ELBOW", W::None},
    {83, "REDUCING_ANGLE_ELBOW", W::PipeOrBend},
    {84, "FABRICATED_ELBOW", W::Branch},
    {85, "ELBOW_TEED", W::Branch},
    {90, "FILTER", W::Component},
    {91, "FILTER-ANGLE", W::Component},
    {92, "FILTER-OFFSET", W::Component},
    {94, "FILTER-RETURN", W::None},
    {100, "FLANGE", W::Component},
    {101, "FLANGE-BLIND", W::Component},
    {102, "FLANGE-REDUCING-CONCENTRIC", W::Component},
    {103, "FLANGE-REDUCING-ECCENTRIC", W::Component},
    {120, "GASKET", W::Component},
    {130, "INSTRUMENT", W::Component},
    {131, "INSTRUMENT-3WAY", W::Branch},
    {132, "INSTRUMENT-4WAY", W::Branch},
    {133, "INSTRUMENT-ANGLE", W::Component},
    {135, "INSTRUMENT-DIAL", W::Component},
    {136, "INSTRUMENT-OFFSET", W::Component},
    {138, "INSTRUMENT-RETURN", W::None},
    {139, "INSTRUMENT-TEE", W::None},
    {140, "INSTRUMENT-EXTERNAL", W::Component},
    {160, "LAPJOINT-STUBEND", W::Component},
    {161, "LAPJOINT-RING", W::Component},
    {170, "MISC-COMPONENT", W::Component},
    {171, "MISC-COMPONENT-ANGLE", W::Component},
    {172, "MISC-COMPONENT-OFFSET", W::Component},
    {174, "MISC-COMPONENT-RETURN", W::Component},
    {175, "MISC-HYGENIC", W::Component},
    {176, "MULTI-PORT-COMPONENT", W::None},
    {180, "NOZZLE", W::Component},
    {190, "NUT", W::Component},
    {200, "OLET", W::Branch},
    {210, "PIPE", W::PipeOrBend},
    {211, "PIPE-BLOCK-FIXED", W::Component},
    {212, "PIPE-BLOCK-VARIABLE", W::Component},
    {213, "PIPE-FIXED", W::Component},
    {220, "REDUCER-CONCENTRIC", W::Component},
    {221, "REDUCER-CONCENTRIC-TEED", W::Branch},
    {222, "REDUCER-ECCENTRIC", W::Component},
    {223, "REDUCER-ECCENTRIC-TEED", W::Branch},
    {240, "SAFETY-DISC", W::Component},
    {250, "SUPPORT", W::Support},
    {260, "TEE", W::Branch},
    {261, "TEE-SET-ON", W::Branch},
    {262, "TEE-STUB", W::Branch},
    {270, "TRAP", W::Component},
    {271, "TRAP-ANGLE", W::Component},
    {272, "TRAP-OFFSET", W::Component},
    {274, "TRAP-RETURN", W::Component},
    {280, "UNION", W::Component},
    {290, "VALVE", W::Component},
    {291, "VALVE-3WAY", W::Branch},
    {292, "VALVE-4WAY", W::Branch},
    {293, "VALVE-ANGLE", W::Component},
    {294, "VALVE-MULTIWAY", W::None},
    {300, "WELD", W::Weld},
    {320, "Y-PIECE-FABRICATED", W::None},
};
static_assert(std::size(kTypes) == 72);


const ORNUnicodeString kComponentType("Component");
const ORNUnicodeString kRuleSource(kRuleDefinedSource);

// "<Unset>" and the like: the host marks an unset value with "Unset" after one character.
bool IsUnset(const ORNUnicodeString& value) { return value.IsEmpty() || value.SearchSubString("Unset") == 1; }

}  // namespace

int TypeCodeOfKeyword(std::string_view keyword) {
  for (const auto& t : kTypes)
    if (keyword == t.keyword) return t.code;
  return 0;
}

const TypeEntry* FindType(int type_code) {
  for (const auto& t : kTypes)
    if (t.code == type_code) return &t;
  return nullptr;
}

RecordWriter WriterOfType(int type_code) {
  const TypeEntry* entry = FindType(type_code);
  return entry == nullptr ? RecordWriter::None : entry->writer;
}

HRESULT ResolveSymbolName(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style) {
  symbol = ORNUnicodeString();
  end_style = ORNUnicodeString();
  if (component == nullptr) return S_OK;

  auto spec = QueryOnTransient<ORNICluSpecificationValues>("ORNPiping");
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

  auto spec = QueryOnTransient<ORNICluSpecificationValues>("ORNPiping");
  if (!spec) return E_FAIL;
  if (symbol.IsEmpty()) return E_FAIL;
  if (option != nullptr && option->IsEmpty()) return E_FAIL;

  HRESULT hr = S_OK;
  ORNUnicodeString skey_text;
  std::optional<ORNUnicodeString> iso_component;
  bool from_rule = false;

  if (rule_on) {
    auto attribute_mapping = QueryOnTransient<ORNICluISOAttributeMapping>("ORNPiping");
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
      type_code = TypeCodeOfKeyword(ORNConvertTo8Bit(*iso_component));
    }
  } else {
    type_keyword = skey_text;
    if (skey8 == "GASKET" || skey8 == "NOZZLE" || skey8 == "BALLOON" || skey8 == "REINFORCE") {
      type_code = TypeCodeOfKeyword(skey8);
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
