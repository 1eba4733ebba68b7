// The materials section: item codes, descriptions and attribute categories of
// the selected components, the supports written by pipes and the insulation.
#include "pcf/materials.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/design.h"
#include "host/isogen.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/identity_table.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/pcf_text.h"

namespace pcf {
namespace {

// Writes a MATERIALS block in which an item code line is followed by a description line and
// category lines built from mapped attributes. WriteMaterials checks its input and hands over to a
// MaterialsPass, whose Write takes the reading rule from the first object before it writes the
// header. ComponentItem then runs for the selected objects and after them for supports not in the
// selection, asking a KeywordPlan which attributes feed each line. Insulation comes last through
// WriteInsulationItems, which also works on its own with a list and a sink. The passes over
// components share the mapping, the first object's type name and the cached keyword lists.
constexpr const char* kComponentType = "Component";
constexpr const char* kItemCodeKeyword = "ITEM-CODE";
constexpr const char* kDescriptionType = "DESCRIPTION";
constexpr const char* kCategoryPrefix = "ATTR-CATEGORY";
// Types are numbered from 1 to this count. Write pads numbers below 10 with a single zero, so the
// two-digit form holds up to 99.
constexpr int kCategoryCount = 20;
constexpr const char* kPipeItemCode = "PIPE";
constexpr const char* kUnsetValue = "<Unset>";
constexpr const char* kInsulationGroup = "INSULATION";
constexpr const char* kValueSeparator = "-";
constexpr int kListInsulationsValue = 0;
constexpr double kMillimetresPerMetre = 1000.0;

bool IsUnset(const ORNUnicodeString& value) { return value.Compare(ORNUnicodeString(kUnsetValue)) > 0; }

// Undoes the locale's decimal point in a text that may have been written with it.
void UsePoint(ORNUnicodeString& text) {
  const PcfOutput& out = ThePcfOutput();
  // With a comma as the locale's decimal point, "12,5" becomes "12.5". The text is not tested for
  // being a number, so call this only on values where such a replacement is wanted.
  if (!out.locale_uses_point && !out.locale_decimal_point.IsEmpty())
    text.ReplaceSubString(out.locale_decimal_point, ORNUnicodeString("."));
}

// Item codes and descriptions are read with ByName. Categories use None, so a reference attribute
// that is not on the attribute chain is left out of their line.
enum class Fallback { ByName, None };

// An attribute of a component, of its instance or its reference; the by-name
// search stands in for a reference attribute the attribute chain lacks.
bool ReadAttribute(ORNBaseUnknown* component, ORNIEnsAttribute* attributes, const ORNUnicodeString& name,
                   bool instance, Fallback fallback, ORNUnicodeString& value) {
  // Cleared first so that a reference attribute that is not found leaves no text from an earlier
  // read in the caller's variable.
  value = ORNUnicodeString();
  // Instance attributes are read from the component itself, and neither `attributes` nor
  // `fallback` plays a part.
  if (instance) return SUCCEEDED(ORNEnsPLMServices::GetAttribute(component, name, value, true));
  ORNPtr<ORNICkeParm> parm;
  if (FAILED(attributes->GetAttributeParm(name, parm.Put())) || !parm) {
    parm.Reset();
    if (fallback == Fallback::None) return false;
    if (FAILED(mapping::FindAttributeParm(component, name, parm)) || !parm) return false;
  }
  value = parm->GetValueText();
  return true;
}

// The keywords the mapping gives for `type`; none when the call fails or gives no list.
std::vector<ORNUnicodeString> Texts(ORNIStringList* list) {
  std::vector<ORNUnicodeString> texts;
  unsigned int count = 0;
  // The list is used without a null test, so callers must pass a real one. An entry that cannot be
  // read is skipped, which can make the result shorter than the list and shift later positions.
  if (FAILED(list->Count(&count))) return texts;
  texts.reserve(count);
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString text;
    if (SUCCEEDED(list->Item(i, &text))) texts.push_back(std::move(text));
  }
  return texts;
}

// One object serves one materials section. It keeps references to the sink and the supports, so
// both must outlive it.
class MaterialsPass {
 public:
  MaterialsPass(const PcfSink& sink, const mapping::WrittenSupports& supports)
      : sink_(sink), supports_(supports), out_(sink) {}
  HRESULT Write(const ORNListValORNBaseUnknown_var& objects);

 private:
  // Must succeed before ComponentItem is called: it fills the mapping, the item code attribute
  // with its instance flag, and the first object's type name.
  bool ReadingRule(ORNBaseUnknown* first);
  // `fallback_code` is the item code when the component's own cannot be read.
  void ComponentItem(ORNBaseUnknown* component, const ORNUnicodeString& fallback_code = {});
  bool ItemCode(ORNBaseUnknown* component, ORNIEnsAttribute* attributes, ORNUnicodeString& code);
  void Description(ORNBaseUnknown* component, ORNIEnsAttribute* attributes, const mapping::KeywordPlan& plan,
                   const std::vector<ORNUnicodeString>& keywords);
  void Categories(ORNBaseUnknown* component, ORNIEnsAttribute* attributes, const mapping::KeywordPlan& plan);

  // The keyword lists of the description and category types, as the run's
  // plan answers them: asked of the plan once while it is the same (a new
  // plan, when the tables version moved, is asked again), each where a
  // component first needs it.
  struct PlanLists {
    const void* plan = nullptr;
    // Shares ownership of the plan's holder for as long as the list pointers below are kept.
    std::shared_ptr<void> held;
    // Two levels of absence: no value means the plan has not been asked yet, while a null pointer
    // means it was asked and has no list.
    std::optional<const std::vector<ORNUnicodeString>*> description;
    // One slot per entry of category_texts_, at the same index.
    std::vector<std::optional<const std::vector<ORNUnicodeString>*>> categories;
  };
  const std::vector<ORNUnicodeString>* PlannedKeywords(const mapping::KeywordPlan& plan,
                                                       std::optional<const std::vector<ORNUnicodeString>*>& kept,
                                                       const ORNUnicodeString& type);

  const PcfSink& sink_;
  const mapping::WrittenSupports& supports_;
  LineWriter out_;
  bool generation_ = false;
  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  ORNUnicodeString item_code_attribute_;
  bool item_code_instance_ = false;
  ORNUnicodeString first_type_;
  ORNPtr<ORNIStringList> description_types_, category_types_;
  std::vector<ORNUnicodeString> description_texts_, category_texts_;  // the lists' texts, read once
  PlanLists lists_;
};

HRESULT MaterialsPass::Write(const ORNListValORNBaseUnknown_var& objects) {
  generation_ = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
  description_types_ = orn::MakeStringList({});
  (void)description_types_->Add(0, ORNUnicodeString(kDescriptionType));
  category_types_ = orn::MakeStringList({});
  for (int n = 1; n <= kCategoryCount; ++n) {
    // 3 gives "ATTR-CATEGORY03" and 12 gives "ATTR-CATEGORY12"; the entry goes in at position n -
    // 1.
    std::string type(kCategoryPrefix);
    if (n < 10) type += '0';
    AppendInteger(type, n);
    (void)category_types_->Add(static_cast<unsigned int>(n - 1), ORNUnicodeString(type));
  }

  description_texts_ = Texts(description_types_.Get());
  category_texts_ = Texts(category_types_.Get());
  // This comes before the header line, so a first object without a usable mapping leaves no empty
  // MATERIALS section, and the result is still S_OK.
  if (!ReadingRule(objects.At1(1).Get())) return S_OK;

  // A support a pipe wrote is an item like a component, once, under the code
  // its record names when it has none of its own: a selected one where the
  // selection has it, any other after the selection.
  mapping::IdentityTable<const void*, ORNUnicodeString> named;
  // Parts and codes are parallel lists, but the codes may be fewer: with three parts and two
  // codes, the third part is named with an empty code. The key is the object's base interface
  // pointer, so the same part is recognised whichever interface it was reached through.
  for (int i = 1; i <= supports_.parts.Size(); ++i)
    if (const auto& support = supports_.parts.At1(i))
      (void)named.Insert(Query<ORNBaseUnknown>(support).Get(),
                         i <= supports_.item_codes.Size() ? supports_.item_codes.At1(i) : ORNUnicodeString());
  // An empty answer covers both a part no pipe named and one named without a code; ComponentItem
  // treats either as having no fallback.
  const auto code_named = [&named](ORNBaseUnknown* part) {
    const ORNUnicodeString* code = named.Find(Query<ORNBaseUnknown>(part).Get());
    return code == nullptr ? ORNUnicodeString() : *code;
  };

  out_.Keyword("MATERIALS").End("\n");
  mapping::IdentityTable<const void*, mapping::NoValue> listed;
  listed.Reserve(static_cast<std::size_t>(objects.Size()) + static_cast<std::size_t>(supports_.parts.Size()));
  // The result of the insert is not used here, since selected objects are written regardless. The
  // table matters to the next loop, where a support already listed is passed over.
  for (const auto& component : objects) {
    if (!component) continue;
    (void)listed.Insert(Query<ORNBaseUnknown>(component).Get(), {});
    ComponentItem(component.Get(), code_named(component.Get()));
  }
  for (const auto& support : supports_.parts)
    if (support && listed.Insert(Query<ORNBaseUnknown>(support).Get(), {}))
      ComponentItem(support.Get(), code_named(support.Get()));

  // Insulation follows all component items, so its lines never fall between a component's code and
  // its description.
  if (orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation)) return S_OK;
  for (const auto& component : objects) {
    if (!component) continue;
    auto insulated = Query<ORNIEnsInsulatedPart>(component);
    if (!insulated) continue;
    ORNListValORNBaseUnknown_var insulations;
    // The outcome of the insulation items is dropped below, so a failing insulation does not stop
    // the section or change its result.
    if (FAILED(insulated->ListInsulations(kListInsulationsValue, &insulations)) || insulations.Size() == 0) continue;
    (void)WriteInsulationItems(insulations, sink_);
  }
  return S_OK;
}

// Mapping service, item code source and type name, all from the first object.
bool MaterialsPass::ReadingRule(ORNBaseUnknown* first) {
  if (first == nullptr) return false;
  auto generator = Query<ORNIL3dISOGenCreate>(first);
  if (!generator) return false;
  if (FAILED(generator->GetAttributeMapping(mapping_.Put())) || !mapping_) return false;
  const ORNUnicodeString type(kComponentType), keyword(kItemCodeKeyword);
  std::optional<ORNUnicodeString> name;
  // A single call answers both which attribute holds the item code and whether it belongs to the
  // instance or the reference. An empty name counts as a failure.
  if (FAILED(mapping_->GetAttributeName(&type, &keyword, &name, &item_code_instance_)) || !name || name->IsEmpty())
    return false;
  item_code_attribute_ = *name;
  auto object = Query<ORNIEnsObject>(first);
  return object && SUCCEEDED(object->GetTypeName(&first_type_));
}

void MaterialsPass::ComponentItem(ORNBaseUnknown* component, const ORNUnicodeString& fallback_code) {
  auto base = Query<ORNBaseUnknown>(component);
  auto object = Query<ORNIEnsObject>(component);
  if (!base || !object) return;
  // The first object's type name is asked for on every component; the host
  // decides what a component of another type answers.
  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(object->GetTypeInterface(first_type_, ORNIEnsAttribute::IID, attributes.PutVoid())) || !attributes)
    return;

  ORNUnicodeString code;
  // The component's own code wins; the fallback is used only when that fails. With neither, the
  // item is dropped whole, description and categories included.
  if (!ItemCode(component, attributes.Get(), code)) {
    if (fallback_code.IsEmpty()) return;
    code = fallback_code;
  }
  out_.Keyword(kItemCodeKeyword).Value(code).End(" \n");

  // Also protects the front() call further down, which needs at least one text.
  if (description_texts_.empty()) return;
  // The run's keyword plan, for this component's keywords.
  const mapping::KeywordPlan plan(mapping_.Get());
  // The cached lists point into a particular plan, so a different identity discards them all. A
  // null identity discards them for every component. The resize has to follow each reset because
  // Categories indexes the slots directly.
  if (plan.Identity() != lists_.plan || plan.Identity() == nullptr) {
    lists_ = PlanLists{plan.Identity(), plan.Holder(), std::nullopt, {}};
    lists_.categories.resize(category_texts_.size());
  }
  const std::vector<ORNUnicodeString>* listed = PlannedKeywords(plan, lists_.description, description_texts_.front());
  // Without description rows the item is its code alone.
  if (listed == nullptr) return;
  Description(component, attributes.Get(), plan, *listed);
  Categories(component, attributes.Get(), plan);
}

bool MaterialsPass::ItemCode(ORNBaseUnknown* component, ORNIEnsAttribute* attributes, ORNUnicodeString& code) {
  // Routes do not use the item code attribute. Their code is the fixed "PIPE", or with the
  // generation switch on the value resolved through the mapping; if that value is missing, the
  // caller's fallback applies.
  if (Query<ORNIEnsRoute>(component)) {
    code = ORNUnicodeString(kPipeItemCode);
    if (generation_) {
      std::optional<std::string> value;
      (void)mapping::ResolveAttributeValue(component, mapping_.Get(), kComponentType, kItemCodeKeyword, {}, &value);
      if (!value || value->empty()) return false;
      code = ORNUnicodeString(*value);
    }
  } else if (!ReadAttribute(component, attributes, item_code_attribute_, item_code_instance_, Fallback::ByName,
                            code)) {
    return false;
  }
  // An unset code is replaced by the component's PLM identifier. If that cannot be read the code
  // becomes empty, which is reported as failure.
  if (IsUnset(code)) {
    ORNUnicodeString id;
    code = SUCCEEDED(ORNEnsPLMServices::GetPLMID(component, id)) ? id : ORNUnicodeString();
  }
  return !code.IsEmpty();
}

void MaterialsPass::Description(ORNBaseUnknown* component, ORNIEnsAttribute* attributes,
                                const mapping::KeywordPlan& plan, const std::vector<ORNUnicodeString>& keywords) {
  const ORNUnicodeString type(kDescriptionType);
  ORNUnicodeString description;
  for (const auto& keyword : keywords) {
    if (keyword.IsEmpty()) continue;
    const ORNUnicodeString* name = nullptr;
    bool instance = false;
    if (FAILED(plan.AttributeName(type, keyword, name, instance)) || name == nullptr || name->IsEmpty()) continue;
    ORNUnicodeString value;
    if (!ReadAttribute(component, attributes, *name, instance, Fallback::ByName, value)) continue;
    if (value.IsEmpty() || IsUnset(value)) continue;
    // The separator goes in only between values that were kept: "A", an unset value and "C" give
    // "A-C", with no doubled or leading dash.
    if (!description.IsEmpty()) description.Append(ORNUnicodeString(kValueSeparator));
    description.Append(value);
  }
  if (!description.IsEmpty()) out_.Attribute(kDescriptionType).Value(description).End(" \n");
}

void MaterialsPass::Categories(ORNBaseUnknown* component, ORNIEnsAttribute* attributes,
                               const mapping::KeywordPlan& plan) {
  for (std::size_t t = 0; t < category_texts_.size(); ++t) {
    const ORNUnicodeString& type = category_texts_[t];
    const std::vector<ORNUnicodeString>* listed = PlannedKeywords(plan, lists_.categories[t], type);
    // The empty test is needed for keywords.back() below as well as to skip types without rows.
    if (listed == nullptr || listed->empty()) continue;
    const std::vector<ORNUnicodeString>& keywords = *listed;
    ORNUnicodeString values;
    for (const auto& keyword : keywords) {
      const ORNUnicodeString* name = nullptr;
      bool instance = false;
      if (FAILED(plan.AttributeName(type, keyword, name, instance)) || name == nullptr || name->IsEmpty())
        continue;
      ORNUnicodeString value;
      if (!ReadAttribute(component, attributes, *name, instance, Fallback::None, value)) continue;
      if (value.IsEmpty() || IsUnset(value)) continue;
      // Done for each value after the unset test and before joining. With a decimal comma, "2,5"
      // and "16" give "2.5-16".
      UsePoint(value);
      if (!values.IsEmpty()) values.Append(ORNUnicodeString(kValueSeparator));
      values.Append(value);
    }
    // The line is labelled with the type's last keyword.
    const ORNUnicodeString& label = keywords.back();
    // The label keyword names the line even when its own attribute gave no value. An empty label
    // suppresses the line.
    if (!values.IsEmpty() && !label.IsEmpty()) out_.Attribute(label).Value(values).End(" \n");
  }
}

const std::vector<ORNUnicodeString>* MaterialsPass::PlannedKeywords(
    const mapping::KeywordPlan& plan, std::optional<const std::vector<ORNUnicodeString>*>& kept,
    const ORNUnicodeString& type) {
  // A plan that keeps nothing answers afresh, valid until its next question.
  if (plan.Identity() == nullptr) return plan.Keywords(type);
  // A null answer is kept too, so a type without keywords is asked for once per plan, not once per
  // component.
  if (!kept) kept = plan.Keywords(type);
  return *kept;
}

}  // namespace

// The order of `objects` matters: the first one supplies the mapping and the type name used for
// all the others.
HRESULT WriteMaterials(ORNListValORNBaseUnknown_var objects, const PcfSink& sink,
                       const mapping::WrittenSupports& supports) {
  if (objects.Size() == 0) return E_INVALIDARG;
  if (FAILED(LineWriter(sink).Check())) return E_INVALIDARG;
  MaterialsPass pass(sink, supports);
  return pass.Write(objects);
}

HRESULT WriteInsulationItems(const ORNListValORNBaseUnknown_var& insulations, const PcfSink& sink) {
  LineWriter out(sink);
  if (FAILED(out.Check())) return E_INVALIDARG;
  // The sink is checked first, so an unusable one is reported even when insulation is switched
  // off.
  if (orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation)) return S_OK;
  const double scale = sink.Units().CoOrdsScale();
  // The result is that of the last item that is not null: a failure followed by a good item
  // returns S_OK, while a good item followed by a failure returns the error.
  HRESULT result = S_OK;
  for (const auto& item : insulations) {
    if (!item) continue;
    auto route = Query<ORNIL3dInsulationRoute>(item);
    if (!route) {
      result = E_FAIL;
      continue;
    }
    ORNUnicodeString id, size, data;
    // An identifier or size that cannot be read becomes empty text, which only changes or omits
    // its lines below; the item is still written.
    if (FAILED(ORNEnsPLMServices::GetPLMID(item.Get(), id))) id = ORNUnicodeString();
    if (FAILED(route->GetInsulationSizeText(&size))) size = ORNUnicodeString();
    double metres = 0.0;
    // A length that cannot be read is left out rather than written as 0.
    const bool has_length = SUCCEEDED(route->GetInsulationLength(&metres));
    // Tested before any line goes out, so a failing item is skipped whole and leaves no partial
    // record.
    if (const HRESULT hr = route->GetInsulationData(&data); FAILED(hr)) {
      result = hr;
      continue;
    }
    result = S_OK;

    // The length is read in metres and written in the sink's units: 2.5 with a scale of 1 gives
    // 2500.
    ORNUnicodeString length = has_length ? FormatPcfGeneral(metres * kMillimetresPerMetre * scale) : ORNUnicodeString();
    // This is the size of the list passed in, so with three entries each item written carries 3.
    ORNUnicodeString quantity = FormatPcfInteger(insulations.Size());
    UsePoint(length);
    UsePoint(quantity);

    // Without an identifier the item is coded as INSULATION and gets no description line.
    out.Keyword(kItemCodeKeyword).Value(id.IsEmpty() ? ORNUnicodeString(kInsulationGroup) : id).End("\n");
    if (!id.IsEmpty()) out.Attribute("ITEM-DESCRIPTION").Value(id).End("\n");
    if (!size.IsEmpty()) out.Attribute("SIZE").Value(size).End("\n");
    if (!length.IsEmpty()) out.Attribute("LENGTH").Value(length).End("\n");
    out.Attribute("ITEM-GROUP").Value(kInsulationGroup).End("\n");
    if (!quantity.IsEmpty()) out.Attribute("QUANTITY").Value(quantity).End("\n");
  }
  return result;
}

}  // namespace pcf
