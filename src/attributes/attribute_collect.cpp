// Filling the attribute block: the component's options, then every keyword
// of the material, end-connection, specification and supplementary groups.
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "attributes/attribute_block.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "attributes/direction_attributes.h"
#include "output/error_log.h"
#include "output/pcf_output.h"

namespace mapping {
namespace {

constexpr const char* kComponent = "Component";
constexpr const char* kSpool = "Spool";
constexpr std::string_view kName = "NAME";
constexpr std::string_view kTag = "TAG";
constexpr std::string_view kInsulationOn = "INSULATION ON";
constexpr const char* kInsulationOff = "INSULATION OFF";
constexpr const char* kInsulationSpecAttribute = "V_PipeInsulationSpec";
constexpr const char* kInsulationThicknessAttribute = "V_InsulationThickness";
constexpr const char* kInsulationTypeAttribute = "V_InsulationType";
constexpr const char* kMaterialNameAttribute = "V_MaterialName";

void LogAgainst(ORNBaseUnknown* component, std::string_view prefix, const char* key, std::string_view suffix = {}) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(component, id))) return;
  (void)pcf::LogCatalogError(ORNUnicodeString(std::string(prefix)).Append(id).Append(std::string(suffix)), key);
}

// The insulation objects on the part; none when it carries none or does not
// say (a part that is not insulated is no failure).
ORNListValORNBaseUnknown_var Insulations(ORNBaseUnknown* component) {
  ORNListValORNBaseUnknown_var list;
  auto part = Query<ORNIEnsInsulatedPart>(component);
  if (!part || FAILED(part->ListInsulations(0, &list))) return {};
  return list;
}

std::string OwnText(ORNBaseUnknown* object, const char* name) {
  ORNPtr<ORNIEnsAttribute> attributes;
  ORNUnicodeString value;
  if (FAILED(GetOwnAttributes(object, attributes)) || FAILED(ReadAttributeText(attributes.Get(), name, value)))
    return {};
  return value.Utf8();
}

// The insulation specification of the part and its insulation objects.
Text InsulationSpecOf(ORNBaseUnknown* component) {
  std::vector<InsulationLayer> layers;
  for (const auto& insulation : Insulations(component))
    layers.push_back({OwnText(insulation.Get(), kMaterialNameAttribute), OwnText(insulation.Get(), kInsulationTypeAttribute)});
  std::string text = ComposeInsulationSpec(OwnText(component, kInsulationSpecAttribute),
                                           OwnText(component, kInsulationThicknessAttribute), layers);
  if (text.empty()) return std::nullopt;
  return text;
}

// One collection run: the resolutions share the component, the service,
// the rule lists and the failure trail.
class Collector {
 public:
  Collector(ORNBaseUnknown* component, ORNICluISOAttributeMapping* mapping, ComponentAttributeBlock& block)
      : component_(component), mapping_(mapping), b_(block) {}

  HRESULT Run(const ComponentKey* key, bool message) {
    if (orn::sw::DomainSwitchOn(orn::sw::kPCFBL)) {
      if (FAILED(GetRuleAttributeNames(mapping_, kComponent, names_))) return E_FAIL;
      // No rule keyword: the rule has nothing to compute.
      if (names_.Size() > 0)
        (void)ComputeRuleAttributeValues(component_, names_, key != nullptr ? key->keyword.c_str() : nullptr, values_);
    }
    Material();
    EndConnection();
    Specification();
    return FAILED(Supplementary(key, message)) ? E_FAIL : S_OK;
  }

 private:
  // `Keyword`: a literal, or a text built once for the keywords asked on every component.
  template <class Keyword>
  HRESULT Resolve(const Keyword& keyword, Text& field, ORNBaseUnknown* on = nullptr, const char* type = kComponent) {
    return ResolveAttributeValue(on != nullptr ? on : component_, mapping_, type, keyword, Rule(), &field);
  }
  HRESULT Flag(const char* keyword, std::int32_t& flag) {
    return ResolveBooleanAttribute(component_, mapping_, kComponent, keyword, Rule(), &flag);
  }
  RuleLists Rule() const { return RuleLists{&names_, &values_}; }
  // Extends the failure trail when `hr` failed.
  HRESULT Trail(HRESULT hr, std::string_view note) {
    if (FAILED(hr)) b_.supplementary.failure_trail.append(note);
    return hr;
  }

  void Material() {
    MaterialInfo& m = b_.material;
    m = MaterialInfo{};
    (void)Resolve("ADDITIONAL-ITEM", m.additional_item);
    (void)Resolve("COMPONENT-REMARK-NUMBER", m.component_remark_number);
    (void)Resolve("DOMAIN-TYPE", m.domain_type);
    (void)Resolve("ITEM-CODE", m.item_code);
    (void)Resolve("REPEAT-PART-NUMBER", m.repeat_part_number);
    (void)Resolve("CATEGORY", m.category);
  }

  void EndConnection() {
    b_.end = EndConnectionInfo{};
    (void)Resolve("END-CONNECTION", b_.end.end_connection);
    (void)Resolve("END-POSITION", b_.end.end_position);
    (void)Resolve("TAP-CONNECTION", b_.end.tap_connection);
    (void)Flag("CONTINUATION", b_.end.continuation);
  }

  void Specification() {
    SpecificationInfo& s = b_.spec;
    const std::int32_t insulated = s.insulated;
    s = SpecificationInfo{};
    s.insulated = insulated;
    if (!orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation) && s.insulated == 1)
      s.insulation_spec = InsulationSpecOf(component_);
    static constexpr const char* kMisc[] = {"MISC-SPEC1", "MISC-SPEC2", "MISC-SPEC3", "MISC-SPEC4", "MISC-SPEC5"};
    for (std::size_t i = 0; i < s.misc_spec.size(); ++i) (void)Resolve(kMisc[i], s.misc_spec[i]);
    (void)Resolve("PAINTING-SPEC", s.painting_spec);
    // The part's own main specification, where the model names one.
    ORNUnicodeString type_name, specification;
    if (auto object = Query<ORNIEnsObject>(component_);
        object && SUCCEEDED(object->GetTypeName(&type_name)) &&
        SUCCEEDED(GetMainSpecificationName(component_, type_name, specification)))
      s.piping_spec = specification.Utf8();
    (void)Flag("TRACING-ON", s.tracing_on);
    if (s.tracing_on != 0) (void)Resolve("TRACING-SPEC", s.tracing_spec);
  }

  // The keywords of a numbered group, 1 to 10, as texts built once.
  using NumberedKeywords = std::array<ORNUnicodeString, 10>;
  static NumberedKeywords Group(std::string_view stem) {
    NumberedKeywords keywords;
    for (std::size_t i = 0; i < keywords.size(); ++i)
      keywords[i] = ORNUnicodeString(std::string(stem) + std::to_string(i + 1));
    return keywords;
  }
  static inline const NumberedKeywords kComponentAttributes = Group("COMPONENT-ATTRIBUTE");
  static inline const NumberedKeywords kWeldAttributes = Group("WELD-ATTRIBUTE");
  static inline const NumberedKeywords kSpoolAttributes = Group("SPOOL-ATTRIBUTE");
  // The trail notes of the spool group, each led by a comma.
  static inline const NumberedKeywords kSpoolTrailNotes = Group(",SPOOL-ATTRIBUTE");

  void Numbered(const NumberedKeywords& keywords, std::array<Text, 10>& fields, ORNBaseUnknown* on = nullptr,
                const char* type = kComponent, const NumberedKeywords* trail_notes = nullptr) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const HRESULT hr = Resolve(keywords[i], fields[i], on, type);
      if (trail_notes != nullptr) (void)Trail(hr, (*trail_notes)[i].View());
    }
  }

  // A weight keyword read as a number; nothing is logged for these.
  HRESULT Weight(const char* keyword, double& field) {
    const ORNUnicodeString type(kComponent), iso(keyword);
    std::optional<ORNUnicodeString> name;
    bool instance = false;
    if (FAILED(mapping_->GetAttributeName(&type, &iso, &name, &instance))) return E_FAIL;
    if (!name || name->IsEmpty() || name->View() == kUserDefinedSource || name->View() == kRuleDefinedSource)
      return S_OK;
    ORNUnicodeString value;
    if (instance) {
      (void)ORNEnsPLMServices::GetAttribute(component_, *name, value, true);
    } else {
      ORNPtr<ORNIEnsAttribute> attributes;
      if (SUCCEEDED(GetOwnAttributes(component_, attributes))) (void)ReadAttributeText(attributes.Get(), *name, value);
    }
    const std::string bytes = value.Utf8();
    if (!bytes.empty()) field = std::strtod(bytes.c_str(), nullptr);
    return S_OK;
  }

  HRESULT Supplementary(const ComponentKey* key, bool message) {
    SupplementaryInfo& u = b_.supplementary;
    const NameOrTag name_or_tag = u.name_or_tag;
    u = SupplementaryInfo{};
    u.name_or_tag = name_or_tag;
    if (message && key != nullptr) {
      u.key_keyword = key->keyword;
      u.key_skey = key->skey;
    }
    if (FAILED(Resolve("BOP-ELEVATION", u.bop_elevation))) u.failure_trail = "BOP-ELEVATION";
    (void)Trail(Resolve("DETAIL-SKETCH-IDENTIFIER", u.detail_sketch_identifier), ", DETAIL-SKETCH-IDENTIFIER");
    (void)Trail(Resolve("MESSAGE", u.message), ", MESSAGE");
    if (u.name_or_tag == NameOrTag::Name) (void)Trail(Resolve("NAME", u.name), ", NAME");
    if (u.name_or_tag == NameOrTag::Tag) (void)Trail(Resolve("TAG", u.tag), ", TAG");
    (void)Trail(Resolve("PLANT-AREA", u.plant_area), ", PLANT-AREA");
    (void)Trail(Flag("SPECIAL-STATUS", u.special_status), ", SPECIAL-STATUS");

    SpoolIdentifier();
    const HRESULT uci = Resolve("UNIQUE-COMPONENT-IDENTIFIER", u.unique_component_identifier);
    if (FAILED(uci) && !u.unique_component_identifier) u.failure_trail += ", UNIQUE-COMPONENT-IDENTIFIER";
    (void)Trail(Resolve("WASTE", u.waste), ", WASTE");
    (void)Trail(Weight("WEIGHT", u.weight), ", WEIGHT");
    (void)Trail(Weight("WEIGHT1", u.weight1), ", WEIGHT");
    (void)Trail(Weight("WEIGHT2", u.weight2), ", WEIGHT");

    const DirectionTexts directions = ComputeDirectionAttributes(component_, u.spindle_direction.has_value());
    if (directions.direction) u.direction = directions.direction;
    if (directions.spindle_direction) u.spindle_direction = directions.spindle_direction;
    if (directions.flat_direction) u.flat_direction = directions.flat_direction;
    if (directions.failed) u.failure_trail += ", SPINDLE DIRECTION";

    Numbered(kComponentAttributes, u.component_attributes);

    auto& p = u.weld_prefixes;
    (void)Trail(Resolve("SUPPORT-WELD-PREFIX-ERECTION", p[0]), ", SUPPORT-WELD-PREFIX-ERECTION");
    (void)Trail(Resolve("SUPPORT-WELD-PREFIX-FABRICATION", p[1]), ", SUPPORT-WELD-PREFIX-FABRICATION");
    (void)Trail(Resolve("SUPPORT-WELD-PREFIX-OFFSHORE", p[2]), ", SUPPORT-WELD-PREFIX-OFFSHORE");
    (void)Trail(Resolve("WELD-PREFIX-ERECTION", p[3]), ", WELD-PREFIX-ERECTION");
    (void)Trail(Resolve("WELD-PREFIX-FABRICATION", p[4]), ", WELD-PREFIX-FABRICATION");
    const HRESULT result = Trail(Resolve("WELD-PREFIX-OFFSHORE", p[5]), ", WELD-PREFIX-OFFSHORE");
    (void)Trail(Resolve("WELD-PREFIX-GENERAL", p[6]), ",WELD-PREFIX-GENERAL");
    (void)Trail(Resolve("WELD-REMARK-NUMBER", u.weld_remark_number), ",WELD-REMARK-NUMBER");
    (void)Trail(Resolve("WELD-SPEC", u.weld_spec), ",WELD-SPEC");
    (void)Trail(Resolve("WELD-THICKNESS-RATING", p[7]), ",WELD-THICKNESS-RATING");
    (void)Trail(Resolve("REPEAT-WELD-IDENTIFIER", u.repeat_weld_identifier), ",REPEAT-WELD-IDENTIFIER");
    Numbered(kWeldAttributes, u.weld_attributes);

    SpoolAttributes();
    return result;
  }

  void SpoolIdentifier() {
    SupplementaryInfo& u = b_.supplementary;
    std::optional<std::string> name;
    ORNPtr<ORNBaseUnknown> spool;
    if (FAILED(GetSpoolName(component_, &name, &spool)) || !name || !spool) {
      u.failure_trail += ", SPOOL-IDENTIFIER";
      return;
    }
    (void)Resolve("SPOOL-IDENTIFIER", u.spool_identifier, spool.Get());
    if (!u.spool_identifier) u.spool_identifier = *name;
  }

  // A part in no spool is fine; one that cannot say which spool holds it is logged.
  void SpoolAttributes() {
    SupplementaryInfo& u = b_.supplementary;
    auto physical = Query<ORNIEnsPhysical>(component_);
    ORNPtr<ORNBaseUnknown> spool;
    bool unknown = !physical || FAILED(physical->GetParentSpool(spool.Put()));
    if (!unknown && spool) {
      if (Query<ORNIEnsSpool>(spool)) {
        Numbered(kSpoolAttributes, u.spool_attributes, spool.Get(), kSpool, &kSpoolTrailNotes);
      } else {
        unknown = true;
      }
    }
    if (unknown) LogAgainst(component_, u.failure_trail + ", ", kSupplementaryErrorKey);
  }

  ORNBaseUnknown* component_;
  ORNICluISOAttributeMapping* mapping_;
  ComponentAttributeBlock& b_;
  ORNListValORNUnicodeString names_, values_;
};

}  // namespace

std::string CutUtf8(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max;
  // Step back over continuation bytes to the start of the cut character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

std::string ComposeInsulationSpec(const std::string& spec, const std::string& thickness,
                                  const std::vector<InsulationLayer>& layers) {
  std::string text;
  if (!spec.empty()) text = spec + ", ";
  text += thickness;
  for (const InsulationLayer& layer : layers) {
    if (layer.type.empty() && layer.material.empty()) continue;
    if (!text.empty()) text += ", ";
    if (!layer.material.empty()) text += layer.material + ", ";
    text += layer.type;
  }
  return CutUtf8(std::move(text), kInsulationSpecMax);
}

bool HasComponentOptions(const char* identifier) {
  if (identifier == nullptr) return false;
  auto service = QueryOnTransient<ORNICluSpecificationValues>(ORN_PIPING_LATE_TYPE);
  ORNPtr<ORNIStringList> list;
  unsigned int count = 0;
  const ORNUnicodeString id(identifier);
  if (!service || FAILED(service->ListComponentOptions(&id, list.Put())) || !list || FAILED(list->Count(&count)))
    return false;
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString option;
    if (FAILED(list->Item(i, &option)) || option.IsEmpty()) return false;
  }
  return count > 0;
}

HRESULT ApplyComponentOptions(const char* identifier, ORNBaseUnknown* component, bool insulation_override,
                              ComponentAttributeBlock& block) {
  if (identifier == nullptr || component == nullptr) return E_INVALIDARG;
  block.options = {};
  block.supplementary.name_or_tag = NameOrTag::Neither;
  HRESULT hr = E_FAIL;
  auto service = QueryOnTransient<ORNICluSpecificationValues>(ORN_PIPING_LATE_TYPE);
  ORNPtr<ORNIStringList> list;
  unsigned int count = 0;
  if (service) {
    const ORNUnicodeString id(identifier);
    hr = service->ListComponentOptions(&id, list.Put());
    if (SUCCEEDED(hr) && (!list || FAILED(list->Count(&count)) || count == 0)) hr = E_FAIL;
  }
  for (unsigned int i = 0; SUCCEEDED(hr) && i < count && i < block.options.size(); ++i) {
    ORNUnicodeString option;
    if (FAILED(list->Item(i, &option)) || option.IsEmpty()) {
      hr = E_FAIL;
      break;
    }
    Text& slot = block.options[i];
    slot = option.Utf8();
    if (*slot == kName) block.supplementary.name_or_tag = NameOrTag::Name;
    if (*slot == kTag) block.supplementary.name_or_tag = NameOrTag::Tag;
    if (*slot == kInsulationOn) {
      const bool insulated = Insulations(component).Size() > 0;
      block.spec.insulated = insulated || insulation_override ? 1 : 0;
      if (block.spec.insulated == 0) slot = kInsulationOff;
    }
  }
  if (FAILED(hr)) {
    const std::string reason = std::string("ISOComponentOptions has no row for ") + identifier;
    LogAgainst(component, "", kOptionMappingErrorKey, " (" + reason + ")");
    pcf::ThePcfOutput().NoteFailureReason(reason);
  }
  return hr;
}

HRESULT CollectComponentAttributes(ORNBaseUnknown* component, ORNICluISOAttributeMapping* mapping,
                                   ComponentAttributeBlock& block, const ComponentKey* key) {
  const bool message = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
  if (component == nullptr || mapping == nullptr || (message && key == nullptr)) return E_INVALIDARG;
  return Collector(component, mapping, block).Run(key, message);
}

}  // namespace mapping
