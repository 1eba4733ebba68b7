// Classification of components: symbol resolution from the design, SKEY and
// ISO type from the symbol table or the company rule, type code from the
// vocabulary.
#include "mapping/classification.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <memory>
#include <optional>
#include <utility>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "mapping/run_registry.h"
#include "mapping/table_access.h"
#include "output/error_log.h"
#include "vocabulary/vocabulary.h"

namespace mapping {
namespace {

const ORNUnicodeString kComponentType("Component");
const KeptSlot<ORNPtr<ORNICluSpecificationValues>> kSpecificationService;
const KeptSlot<ORNPtr<ORNICluISOAttributeMapping>> kAttributeService;
const ORNUnicodeString kRuleSource(kRuleDefinedSource);

// "<Unset>" and the like: the host marks an unset value with "Unset" after one character.
bool IsUnset(const ORNUnicodeString& value) { return value.IsEmpty() || value.SearchSubString("Unset") == 1; }

}  // namespace

namespace {

// What a classification gave, kept for the run: the run and its writers
// classify a component and its neighbours many times over. What it gives
// from the tables depends on the symbol and the option alone, so it is kept
// by those, once for all the components that share them. A classification
// that logged or ran the rule is not kept: each call of it logs and runs
// again.
struct Classified {
  HRESULT result = S_OK;
  // What the classification set; the rest is left as the caller had it.
  std::optional<int> type_code;
  std::optional<ORNUnicodeString> type_keyword;
  std::optional<Skey> skey;
};
using Symbol = std::optional<std::pair<ORNUnicodeString, ORNUnicodeString>>;  // symbol and end style
// Another object's symbol, in a slot that holds the object, so no other
// object takes its address.
struct ObjectSymbol {
  ORNPtr<ORNBaseUnknown> object;
  Symbol symbol;
};
// The symbols of the run's components by their place in the run registry
// (which holds them): the symbol pass resolves each one, its record resolves
// it again, its neighbours' records and the end connections after them, so
// a symbol must last the run. Other objects by their address, in a few
// thousand slots: what is not of the run is asked of as a neighbour, near
// the parts it meets in the run's order, and neither memory nor the lookups
// grow with the plant for those. An object taking a slot lets the earlier
// one go.
constexpr std::size_t kSymbolSlots = 4096;
struct KeptClasses {
  std::vector<ObjectSymbol> slots = std::vector<ObjectSymbol>(kSymbolSlots);
  std::vector<Symbol> run;
  KeptAnswers<Classified> classes;
};
const KeptSlot<KeptClasses> kClasses;

Symbol* SymbolOf(KeptClasses* kept, ORNBaseUnknown* component) {
  if (kept == nullptr) return nullptr;
  const RunRegistry& registry = TheRunRegistry();
  if (const int at = registry.Find(component); at >= 0) {
    if (kept->run.size() != static_cast<std::size_t>(registry.Size()))
      kept->run.assign(static_cast<std::size_t>(registry.Size()), Symbol());
    return &kept->run[static_cast<std::size_t>(at)];
  }
  const auto address = reinterpret_cast<std::uintptr_t>(component);
  ObjectSymbol& slot = kept->slots[((address >> 4) * 0x9E3779B97F4A7C15ULL >> 40) % kSymbolSlots];
  if (slot.object.Get() != component) slot = ObjectSymbol{ORNPtr<ORNBaseUnknown>(component), {}};
  return &slot.symbol;
}

HRESULT ResolveSymbolAfresh(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style);
Classified ClassifyAfresh(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          bool& keep);

}  // namespace

HRESULT ResolveSymbolName(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style) {
  if (component == nullptr) return ResolveSymbolAfresh(component, symbol, end_style);
  const std::shared_ptr<KeptClasses> classes = RunTables::Keep(kClasses);
  if (const Symbol* kept = SymbolOf(classes.get(), component); kept != nullptr && *kept) {
    symbol = (*kept)->first;
    end_style = (*kept)->second;
    return S_OK;
  }
  const HRESULT hr = ResolveSymbolAfresh(component, symbol, end_style);
  // Taken again: what the resolution called may have taken the slot.
  if (Symbol* kept = SymbolOf(classes.get(), component)) kept->emplace(symbol, end_style);
  return hr;
}

HRESULT ClassifyComponent(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          int& type_code, ORNUnicodeString& type_keyword, Skey& skey) {
  const auto apply = [&](const Classified& c) {
    if (c.type_code) type_code = *c.type_code;
    if (c.type_keyword) type_keyword = *c.type_keyword;
    if (c.skey) skey = *c.skey;
    return c.result;
  };
  const std::shared_ptr<KeptClasses> classes = component != nullptr ? RunTables::Keep(kClasses) : nullptr;
  bool keep = true;
  if (!classes) return apply(ClassifyAfresh(component, symbol, option, keep));
  AnswerKey key;
  key.Add(symbol).Add(option != nullptr).Add(option != nullptr ? option->View() : std::string_view());
  if (const Classified* kept = classes->classes.Find(key.View())) return apply(*kept);
  Classified c = ClassifyAfresh(component, symbol, option, keep);
  if (!keep) return apply(c);
  return apply(classes->classes.Keep(key.View(), std::move(c)));
}

namespace {

HRESULT ResolveSymbolAfresh(ORNBaseUnknown* component, ORNUnicodeString& symbol, ORNUnicodeString& end_style) {
  symbol = ORNUnicodeString();
  end_style = ORNUnicodeString();
  if (component == nullptr) return S_OK;

  auto spec = KeptService(ORN_PIPING_LATE_TYPE, kSpecificationService);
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

Classified ClassifyAfresh(ORNBaseUnknown* component, const ORNUnicodeString& symbol, const ORNUnicodeString* option,
                          bool& keep) {
  Classified c;
  const auto failed = [&c] {
    c.result = E_FAIL;
    return c;
  };
  const bool rule_on = orn::sw::DomainSwitchOn(orn::sw::kPCFBL);

  auto spec = KeptService(ORN_PIPING_LATE_TYPE, kSpecificationService);
  if (!spec) return failed();
  if (symbol.IsEmpty()) return failed();
  if (option != nullptr && option->IsEmpty()) return failed();

  HRESULT hr = S_OK;
  ORNUnicodeString skey_text;
  std::optional<ORNUnicodeString> iso_component;
  bool from_rule = false;

  if (rule_on) {
    auto attribute_mapping = KeptService(ORN_PIPING_LATE_TYPE, kAttributeService);
    if (!attribute_mapping) return failed();
    ORNListValORNUnicodeString names;
    if (FAILED(attribute_mapping->GetISOAttributeNames(&kComponentType, &kRuleSource, &names))) {
      keep = false;  // the failure is logged at every call
      if (FAILED(pcf::LogCatalogError(kRuleSource, kAttributeMappingErrorKey))) return failed();
      names.RemoveAll();
    }
    if (const int p = names.Locate("SKEY"); p != 0) {
      keep = false;  // the rule runs at every call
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
      return failed();
    skey_text = *iso_symbol;
  }

  const std::string skey8 = ORNConvertTo8Bit(skey_text);
  if (skey8.size() <= 4) {
    c.skey = Skey(std::string_view(skey8.c_str()));  // up to a NUL, as a C string reads it
    if (iso_component) {
      c.type_keyword = *iso_component;
      c.type_code = vocabulary::TypeCodeOfIsoType(ORNConvertTo8Bit(*iso_component));
    }
  } else {
    c.type_keyword = skey_text;
    if (skey8 == "GASKET" || skey8 == "NOZZLE" || skey8 == "BALLOON" || skey8 == "REINFORCE") {
      c.type_code = vocabulary::TypeCodeOfIsoType(skey8);
    } else if (iso_component) {
      c.type_keyword = *iso_component;
    }
  }
  c.result = hr;
  return c;
}

}  // namespace

// A null component resolves to an empty symbol, so it comes back with type code 0 and S_OK without
// being classified.
ComponentClass ClassifyNeighbour(ORNBaseUnknown* component) {
  ComponentClass c;
  ORNUnicodeString end_style;
  (void)ResolveSymbolName(component, c.symbol, end_style);
  if (!c.symbol.IsEmpty())
    c.result = ClassifyComponent(component, c.symbol, nullptr, c.type_code, c.type_keyword, c.skey);
  return c;
}

}  // namespace mapping
