// Classification of components: symbol resolution from the design, SKEY and
// ISO type from the symbol table or the company rule, type code from the keyword.
#include "generation/classification.h"

#include <cstring>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "pcf/error_log.h"

namespace generation {
namespace {

struct TypeEntry {
  int code;
  const char* keyword;
};

// Keywords are matched letter for letter, and the table mixes "_" and "-" as word separators, so
// "ANGLE_ELBOW" is found and "ANGLE-ELBOW" is not. Each keyword appears once, so the order does
// not affect the lookup.
constexpr TypeEntry kTypes[] = {
    {10, "ANGLE_BEND"},
    {11, "RETURN_BEND"},
    {12, "FABRICATED_BEND"},
    {13, "FLANGED_BEND"},
    {30, "CAP"},
    {40, "CLAMP"},
    {50, "EXPANDED_CONNECTOR"},
    {51, "WELDED_CONNECTOR"},
    {60, "COUPLING"},
    {70, "CROSS"},
    {71, "CROSS-SET-ON"},
    {72, "CROSS-STUB"},
    {80, "ELBOLET"},
    {81, "ANGLE_ELBOW"},
    {82, "RETURN_ELBOW"},
    {83, "REDUCING_ANGLE_ELBOW"},
    {84, "FABRICATED_ELBOW"},
    {85, "ELBOW_TEED"},
    {90, "FILTER"},
    {91, "FILTER-ANGLE"},
    {92, "FILTER-OFFSET"},
    {94, "FILTER-RETURN"},
    {100, "FLANGE"},
    {101, "FLANGE-BLIND"},
    {102, "FLANGE-REDUCING-CONCENTRIC"},
    {103, "FLANGE-REDUCING-ECCENTRIC"},
    {120, "GASKET"},
    {130, "INSTRUMENT"},
    {131, "INSTRUMENT-3WAY"},
    {132, "INSTRUMENT-4WAY"},
    {133, "INSTRUMENT-ANGLE"},
    {135, "INSTRUMENT-DIAL"},
    {136, "INSTRUMENT-OFFSET"},
    {138, "INSTRUMENT-RETURN"},
    {139, "INSTRUMENT-TEE"},
    {140, "INSTRUMENT-EXTERNAL"},
    {160, "LAPJOINT-STUBEND"},
    {161, "LAPJOINT-RING"},
    {170, "MISC-COMPONENT"},
    {171, "MISC-COMPONENT-ANGLE"},
    {172, "MISC-COMPONENT-OFFSET"},
    {174, "MISC-COMPONENT-RETURN"},
    {175, "MISC-HYGENIC"},
    {176, "MULTI-PORT-COMPONENT"},
    {180, "NOZZLE"},
    {190, "NUT"},
    {200, "OLET"},
    {210, "PIPE"},
    {211, "PIPE-BLOCK-FIXED"},
    {212, "PIPE-BLOCK-VARIABLE"},
    {213, "PIPE-FIXED"},
    {220, "REDUCER-CONCENTRIC"},
    {221, "REDUCER-CONCENTRIC-TEED"},
    {222, "REDUCER-ECCENTRIC"},
    {223, "REDUCER-ECCENTRIC-TEED"},
    {240, "SAFETY-DISC"},
    {250, "SUPPORT"},
    {260, "TEE"},
    {261, "TEE-SET-ON"},
    {262, "TEE-STUB"},
    {270, "TRAP"},
    {271, "TRAP-ANGLE"},
    {272, "TRAP-OFFSET"},
    {274, "TRAP-RETURN"},
    {280, "UNION"},
    {290, "VALVE"},
    {291, "VALVE-3WAY"},
    {292, "VALVE-4WAY"},
    {293, "VALVE-ANGLE"},
    {294, "VALVE-MULTIWAY"},
    {300, "WELD"},
    {320, "Y-PIECE-FABRICATED"},
};
// Catches an entry dropped or added by accident; a deliberate change to the table must change this
// count too.
static_assert(std::size(kTypes) == 72);

constexpr const char* kRuleSource = "KORVELANDIUM-DEFINED";

// "<Unset>" and the like: the host marks an unset value with "Unset" after one character.
bool IsUnset(const ORNUnicodeString& value) { return value.IsEmpty() || value.SearchSubString("Unset") == 1; }

}  // namespace

int TypeCodeOfKeyword(std::string_view keyword) {
  // The whole text is compared, not a prefix: "FLANGE" gives 100 and "FLANGE-BLIND" gives 101.
  for (const auto& t : kTypes)
    if (keyword == t.keyword) return t.code;
  return 0;
}

// Every path returns S_OK, so an unresolved component shows only as an empty symbol, which
// ClassifyComponent then refuses with E_FAIL. Both outputs are emptied first, so no text of an
// earlier component survives an early return.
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
    // The second lookup runs only when the first left the symbol empty. The result codes are
    // dropped because the text alone decides what follows.
    if (symbol.IsEmpty()) (void)ORNEnsPLMServices::GetAttribute(component, attribute_name, symbol, false);
  }

  // The kind of component decides which attribute names its part type, and further down whether
  // "PIPE" may stand in for an unset one.
  const bool is_route = static_cast<bool>(Query<ORNIEnsRoute>(component));
  const char* part_type_attribute = is_route ? "V_PartType" : "V_SubPartType";

  auto ens = Query<ORNIEnsObject>(component);
  if (!ens) return S_OK;
  ORNUnicodeString type_name;
  if (FAILED(ens->GetTypeName(&type_name)) || type_name.IsEmpty()) {
    // Without a type name no typed attributes can be read. A support that has no symbol yet takes
    // the discipline of its reference instead, unless that is unset; the end style stays empty on
    // this path.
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

  // A symbol found through the specification attribute wins over the part type, and control goes
  // straight to the end style.
  if (symbol.IsEmpty()) {
    ORNUnicodeString part_type;
    if (FAILED(mapping::ReadAttributeText(attributes.Get(), part_type_attribute, part_type))) return S_OK;
    if (IsUnset(part_type)) {
      // Only a route gets the default "PIPE". Any other component with an unset part type returns
      // here with an empty symbol and no end style.
      if (!is_route) return S_OK;
      symbol = "PIPE";
    } else {
      symbol = part_type;
    }
  }

  // Read into a local text first, so that a failed read leaves end_style empty whatever the call
  // wrote.
  ORNUnicodeString style;
  if (SUCCEEDED(mapping::ReadAttributeText(attributes.Get(), "V_EndStyle", style))) end_style = style;
  return S_OK;
}

// The SKEY text comes from the company rule when the switch is on and the rule lists "SKEY",
// otherwise from the symbol table. Its length then decides whether it is an SKEY or a type
// keyword. Outputs that a path does not determine keep the caller's values, so the caller should
// set them beforehand.
HRESULT ClassifyComponent(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          int& type_code, ORNUnicodeString& type_keyword, SkeyBuffer& skey) {
  const bool rule_on = ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, orn::sw::kPCFBL);

  auto spec = QueryOnTransient<ORNICluSpecificationValues>("ORNPiping");
  if (!spec) return E_FAIL;
  if (symbol.IsEmpty()) return E_FAIL;
  // A null option means that there is none; an option that is given must hold text.
  if (option != nullptr && option->IsEmpty()) return E_FAIL;

  HRESULT hr = S_OK;
  ORNUnicodeString skey_text;
  std::optional<ORNUnicodeString> iso_component;
  bool from_rule = false;

  if (rule_on) {
    auto mapping = QueryOnTransient<ORNICluISOAttributeMapping>("ORNPiping");
    if (!mapping) return E_FAIL;
    ORNListValORNUnicodeString names;
    const ORNUnicodeString type("Component"), source(kRuleSource);
    if (FAILED(mapping->GetISOAttributeNames(&type, &source, &names))) {
      if (FAILED(pcf::LogCatalogError(kRuleSource, "ISOAttributeMappingError"))) return E_FAIL;
      // A failed read of the names ends the call only if it cannot be logged either. Otherwise the
      // emptied list makes Locate return 0, and the symbol table is used.
      names.RemoveAll();
    }
    // Locate counts from 1 and gives 0 for a missing name; At1 takes the same index, so values are
    // matched to names by position.
    if (const int p = names.Locate("SKEY"); p != 0) {
      from_rule = true;
      ORNListValORNUnicodeString values;
      // A failure here does not stop the classification: the code is kept in hr and returned at
      // the end, after the outputs have been filled from whatever value came back.
      hr = mapping::ComputeRuleAttributeValues(component, names, nullptr, values);
      if (values.Size() >= p) skey_text = values.At1(p);
    }
  }

  // iso_component is filled only in this branch. When the rule supplies the SKEY it stays without
  // a value, and the tests on it below are false.
  if (!from_rule) {
    std::optional<ORNUnicodeString> iso_symbol;
    if (FAILED(spec->GetISOSymbol(&symbol, &iso_symbol, &iso_component, option)) || !iso_symbol ||
        iso_symbol->IsEmpty())
      return E_FAIL;
    skey_text = *iso_symbol;
  }

  const std::string skey8 = ORNConvertTo8Bit(skey_text);
  // The length is counted in bytes after the conversion. Up to four characters are an SKEY and are
  // copied with their terminating zero, five bytes at most; an empty text gives an empty SKEY.
  if (skey8.size() <= 4) {
    std::memcpy(skey.text, skey8.c_str(), skey8.size() + 1);
    if (iso_component) {
      type_keyword = *iso_component;
      type_code = TypeCodeOfKeyword(ORNConvertTo8Bit(*iso_component));
    }
  } else {
    type_keyword = skey_text;
    // These four names are looked up directly: "GASKET" gives 120 and "NOZZLE" 180, while
    // "BALLOON" and "REINFORCE" are not in kTypes and give 0. For other long texts the keyword of
    // the symbol table, if there is one, replaces the text.
    if (skey8 == "GASKET" || skey8 == "NOZZLE" || skey8 == "BALLOON" || skey8 == "REINFORCE") {
      type_code = TypeCodeOfKeyword(skey8);
    } else if (iso_component) {
      type_keyword = *iso_component;
    }
  }
  return hr;
}

}  // namespace generation
