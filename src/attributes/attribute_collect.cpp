// Filling the attribute block: the component's options, then every keyword
// of the material, end-connection, specification and supplementary groups.
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "attributes/attribute_block.h"
#include "mapping/attribute_values.h"
#include "mapping/business_rule.h"
#include "mapping/table_access.h"
#include "attributes/direction_attributes.h"
#include "output/error_log.h"
#include "output/pcf_output.h"

namespace mapping {
namespace {

// Fills one record's ComponentAttributeBlock in two steps. ApplyComponentOptions comes first: it
// stores the option texts and derives from them the insulated flag and the choice between NAME and
// TAG. CollectComponentAttributes then reads the switches and runs a Collector, which resolves
// each keyword through the keyword plan and the company rule, group by group. The Collector clears
// each group before filling it but carries those two option results over, so calling the steps in
// the other order would lose their effect. Most failed keywords do not stop the run; in the
// supplementary group they mostly add a note to a failure trail.
const KeptSlot<ORNPtr<ORNICluSpecificationValues>> kSpecificationService;
// Holds complete lists only, with the texts as the service gave them, before any change made for
// one component.
const KeptSlot<KeptAnswers<std::vector<std::string>>> kOptionLists;  // by identifier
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

// The line is prefix, PLM ID, suffix, filed under the given catalog key. A component whose ID
// cannot be read gets no line at all, since nothing would tell the reader which part is meant.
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

// Both a missing attribute set and an unreadable attribute come back as empty text, so callers
// need only one test for "no value".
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
  // The order of the list is the order of the layers in the written specification. The braces
  // follow InsulationLayer's field order, material before type.
  for (const auto& insulation : Insulations(component))
    layers.push_back({OwnText(insulation.Get(), kMaterialNameAttribute), OwnText(insulation.Get(), kInsulationTypeAttribute)});
  std::string text = ComposeInsulationSpec(OwnText(component, kInsulationSpecAttribute),
                                           OwnText(component, kInsulationThicknessAttribute), layers);
  // An empty text becomes no value, because an engaged but empty Text would count as a value for
  // the line writer.
  if (text.empty()) return std::nullopt;
  return text;
}

// The keywords asked of every record, each with its place in the run's keyword plan.
#define PCFGEN_KEYWORD(name, text) const PlannedKeyword name(kComponent, text)
PCFGEN_KEYWORD(kAdditionalItem, "ADDITIONAL-ITEM");
PCFGEN_KEYWORD(kComponentRemarkNumber, "COMPONENT-REMARK-NUMBER");
PCFGEN_KEYWORD(kDomainType, "DOMAIN-TYPE");
PCFGEN_KEYWORD(kItemCode, "ITEM-CODE");
PCFGEN_KEYWORD(kRepeatPartNumber, "REPEAT-PART-NUMBER");
PCFGEN_KEYWORD(kCategory, "CATEGORY");
PCFGEN_KEYWORD(kEndConnection, "END-CONNECTION");
PCFGEN_KEYWORD(kEndPosition, "END-POSITION");
PCFGEN_KEYWORD(kTapConnection, "TAP-CONNECTION");
PCFGEN_KEYWORD(kContinuation, "CONTINUATION");
PCFGEN_KEYWORD(kPaintingSpec, "PAINTING-SPEC");
PCFGEN_KEYWORD(kTracingOn, "TRACING-ON");
PCFGEN_KEYWORD(kTracingSpec, "TRACING-SPEC");
PCFGEN_KEYWORD(kBopElevation, "BOP-ELEVATION");
PCFGEN_KEYWORD(kDetailSketchIdentifier, "DETAIL-SKETCH-IDENTIFIER");
PCFGEN_KEYWORD(kMessage, "MESSAGE");
// This and the TAG keyword have longer names because kName and kTag are already the option texts
// that ApplyComponentOptions compares with.
PCFGEN_KEYWORD(kNameKeyword, "NAME");
PCFGEN_KEYWORD(kTagKeyword, "TAG");
PCFGEN_KEYWORD(kPlantArea, "PLANT-AREA");
PCFGEN_KEYWORD(kSpecialStatus, "SPECIAL-STATUS");
PCFGEN_KEYWORD(kSpoolIdentifier, "SPOOL-IDENTIFIER");
PCFGEN_KEYWORD(kUniqueComponentIdentifier, "UNIQUE-COMPONENT-IDENTIFIER");
PCFGEN_KEYWORD(kWaste, "WASTE");
PCFGEN_KEYWORD(kWeight, "WEIGHT");
PCFGEN_KEYWORD(kWeight1, "WEIGHT1");
PCFGEN_KEYWORD(kWeight2, "WEIGHT2");
PCFGEN_KEYWORD(kSupportWeldPrefixErection, "SUPPORT-WELD-PREFIX-ERECTION");
PCFGEN_KEYWORD(kSupportWeldPrefixFabrication, "SUPPORT-WELD-PREFIX-FABRICATION");
PCFGEN_KEYWORD(kSupportWeldPrefixOffshore, "SUPPORT-WELD-PREFIX-OFFSHORE");
PCFGEN_KEYWORD(kWeldPrefixErection, "WELD-PREFIX-ERECTION");
PCFGEN_KEYWORD(kWeldPrefixFabrication, "WELD-PREFIX-FABRICATION");
PCFGEN_KEYWORD(kWeldPrefixOffshore, "WELD-PREFIX-OFFSHORE");
PCFGEN_KEYWORD(kWeldPrefixGeneral, "WELD-PREFIX-GENERAL");
PCFGEN_KEYWORD(kWeldRemarkNumber, "WELD-REMARK-NUMBER");
PCFGEN_KEYWORD(kWeldSpec, "WELD-SPEC");
PCFGEN_KEYWORD(kWeldThicknessRating, "WELD-THICKNESS-RATING");
PCFGEN_KEYWORD(kRepeatWeldIdentifier, "REPEAT-WELD-IDENTIFIER");
#undef PCFGEN_KEYWORD
const PlannedKeyword kMiscSpec[] = {{kComponent, "MISC-SPEC1"}, {kComponent, "MISC-SPEC2"}, {kComponent, "MISC-SPEC3"},
                                    {kComponent, "MISC-SPEC4"}, {kComponent, "MISC-SPEC5"}};

// The keywords of a numbered group, 1 to 10.
using NumberedKeywords = std::array<PlannedKeyword, 10>;
// Expands the index pack into ten keywords; the indexes run from 0 to 9 and the names from 1 to
// 10, so I = 0 with the stem WELD-ATTRIBUTE gives WELD-ATTRIBUTE1.
template <std::size_t... I>
NumberedKeywords Group(const char* type, std::string_view stem, std::index_sequence<I...>) {
  return {PlannedKeyword(type, std::string(stem) + std::to_string(I + 1))...};
}
NumberedKeywords Group(const char* type, std::string_view stem) {
  return Group(type, stem, std::make_index_sequence<10>());
}
const NumberedKeywords kComponentAttributes = Group(kComponent, "COMPONENT-ATTRIBUTE");
const NumberedKeywords kWeldAttributes = Group(kComponent, "WELD-ATTRIBUTE");
// Uses the Spool type, unlike the two groups above, and is resolved on the parent spool rather
// than on the component.
const NumberedKeywords kSpoolAttributes = Group(kSpool, "SPOOL-ATTRIBUTE");

// One collection run: the resolutions share the component, the service's
// keyword plan, the rule lists and the failure trail.
class Collector {
 public:
  // Keeps a reference to the block, whose switches must already be set: Run and Rule dereference
  // them without a test.
  Collector(ORNBaseUnknown* component, ORNICluISOAttributeMapping* mapping, ComponentAttributeBlock& block)
      : component_(component), plan_(mapping), b_(block) {}

  // Returns E_FAIL in two cases: the rule's attribute names cannot be had, or Supplementary fails.
  // In the first case nothing has been cleared yet, so the block keeps its earlier content; in the
  // second all groups have been gone through and what was found stays in the block.
  HRESULT Run(const ComponentKey* key, bool message) {
    // The rule's names and values must be ready before the first group, because each Resolve and
    // Flag hands both lists on through Rule. A failure to compute the values is ignored and the
    // collection goes on.
    if (b_.switches->rule) {
      if (FAILED(GetRuleAttributeNames(plan_, kComponent, names_))) return E_FAIL;
      // No rule keyword: the rule has nothing to compute.
      if (names_->Size() > 0)
        (void)ComputeRuleAttributeValues(component_, *names_, key != nullptr ? key->keyword.c_str() : nullptr, values_);
    }
    Material();
    EndConnection();
    Specification();
    return FAILED(Supplementary(key, message)) ? E_FAIL : S_OK;
  }

 private:
  // A keyword the kept plan has found of no source ends here: asked in full,
  // it would end at the same answer with nothing found and nothing logged.
  HRESULT Resolve(const PlannedKeyword& keyword, Text& field, ORNBaseUnknown* on = nullptr) {
    if (plan_.NoSource(keyword)) return S_OK;
    return ResolveAttributeValue(on != nullptr ? on : component_, plan_, keyword, Rule(), &field);
  }
  HRESULT Flag(const PlannedKeyword& keyword, std::int32_t& flag) {
    if (plan_.NoSource(keyword)) return S_OK;
    return ResolveBooleanAttribute(component_, plan_, keyword, Rule(), &flag);
  }
  // Made anew for each call, but it points at lists held by the Collector or its plan, so it must
  // not outlive them.
  RuleLists Rule() const { return RuleLists{names_, &values_, b_.switches->rule}; }
  // Extends the failure trail when `hr` failed.
  HRESULT Trail(HRESULT hr, std::string_view note) {
    // Returns hr unchanged, so a call can be noted and its result still used, as Supplementary
    // does for WELD-PREFIX-OFFSHORE.
    if (FAILED(hr)) b_.supplementary.failure_trail.append(note);
    return hr;
  }

  void Material() {
    MaterialInfo& m = b_.material;
    // Clearing first keeps the values of an earlier record out when the block is used again.
    m = MaterialInfo{};
    (void)Resolve(kAdditionalItem, m.additional_item);
    (void)Resolve(kComponentRemarkNumber, m.component_remark_number);
    (void)Resolve(kDomainType, m.domain_type);
    (void)Resolve(kItemCode, m.item_code);
    (void)Resolve(kRepeatPartNumber, m.repeat_part_number);
    (void)Resolve(kCategory, m.category);
  }

  void EndConnection() {
    b_.end = EndConnectionInfo{};
    (void)Resolve(kEndConnection, b_.end.end_connection);
    (void)Resolve(kEndPosition, b_.end.end_position);
    (void)Resolve(kTapConnection, b_.end.tap_connection);
    (void)Flag(kContinuation, b_.end.continuation);
  }

  void Specification() {
    SpecificationInfo& s = b_.spec;
    // The flag was set by ApplyComponentOptions and must survive the reset below; without the copy
    // it would fall back to 0 and the insulation specification would never be read.
    const std::int32_t insulated = s.insulated;
    s = SpecificationInfo{};
    s.insulated = insulated;
    // The insulation is read only when the options confirmed it and the switch does not suppress
    // it. When the flag came from the override alone there may be no insulation objects, and the
    // text is then made from the part's own specification and thickness.
    if (!b_.switches->without_insulation && s.insulated == 1)
      s.insulation_spec = InsulationSpecOf(component_);
    for (std::size_t i = 0; i < s.misc_spec.size(); ++i) (void)Resolve(kMiscSpec[i], s.misc_spec[i]);
    (void)Resolve(kPaintingSpec, s.painting_spec);
    // The part's own main specification, where the model names one.
    ORNUnicodeString type_name, specification;
    // Each step needs the one before it: the type name comes from the object and the specification
    // lookup takes that name. If one fails, the piping specification stays empty and nothing is
    // noted.
    if (auto object = Query<ORNIEnsObject>(component_);
        object && SUCCEEDED(object->GetTypeName(&type_name)) &&
        SUCCEEDED(GetMainSpecificationName(component_, type_name, specification)))
      s.piping_spec = specification.Utf8();
    (void)Flag(kTracingOn, s.tracing_on);
    // The tracing specification is asked for only after the flag has been read as on, so the two
    // calls cannot change places.
    if (s.tracing_on != 0) (void)Resolve(kTracingSpec, s.tracing_spec);
  }

  // The trail notes of the spool group, each led by a comma.
  static std::array<ORNUnicodeString, 10> TrailNotes(std::string_view stem) {
    std::array<ORNUnicodeString, 10> notes;
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i] = ORNUnicodeString(std::string(stem) + std::to_string(i + 1));
    return notes;
  }
  // Built once for all collectors, as the notes are the same for each record.
  static inline const std::array<ORNUnicodeString, 10> kSpoolTrailNotes = TrailNotes(",SPOOL-ATTRIBUTE");

  void Numbered(const NumberedKeywords& keywords, std::array<Text, 10>& fields, ORNBaseUnknown* on = nullptr,
                const std::array<ORNUnicodeString, 10>* trail_notes = nullptr) {
    // Without trail notes a failed keyword is passed over in silence, as for the component and
    // weld attributes; the spool group passes its notes, and a failure there lengthens the trail.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const HRESULT hr = Resolve(keywords[i], fields[i], on);
      if (trail_notes != nullptr) (void)Trail(hr, (*trail_notes)[i].View());
    }
  }

  // A weight keyword read as a number; nothing is logged for these.
  HRESULT Weight(const PlannedKeyword& keyword, double& field) {
    // Goes past ResolveAttributeValue and takes only the attribute's name from the plan. No
    // source, an empty name, or a user-defined or rule-defined source all count as success and
    // leave the field at its 0.0. Only a failed name lookup is an error; an attribute that cannot
    // be read just gives no text.
    if (plan_.NoSource(keyword)) return S_OK;
    const ORNUnicodeString* name = nullptr;
    bool instance = false;
    if (FAILED(plan_.AttributeName(keyword, name, instance))) return E_FAIL;
    if (name == nullptr || name->IsEmpty() || name->View() == kUserDefinedSource ||
        name->View() == kRuleDefinedSource)
      return S_OK;
    ORNUnicodeString value;
    // The plan tells where the attribute lives: an instance attribute is asked of the PLM
    // services, any other is read from the component's own attributes.
    if (instance) {
      (void)ORNEnsPLMServices::GetAttribute(component_, *name, value, true);
    } else {
      ORNPtr<ORNIEnsAttribute> attributes;
      if (SUCCEEDED(GetOwnAttributes(component_, attributes))) (void)ReadAttributeText(attributes.Get(), *name, value);
    }
    const std::string bytes = value.Utf8();
    // strtod takes the leading number and ignores the rest, so "12.5 kg" gives 12.5, while a text
    // that starts with no number gives 0.0. The decimal separator follows the C locale.
    if (!bytes.empty()) field = std::strtod(bytes.c_str(), nullptr);
    return S_OK;
  }

  HRESULT Supplementary(const ComponentKey* key, bool message) {
    SupplementaryInfo& u = b_.supplementary;
    // Decided by ApplyComponentOptions, so it is carried over the reset like the insulated flag in
    // Specification.
    const NameOrTag name_or_tag = u.name_or_tag;
    u = SupplementaryInfo{};
    u.name_or_tag = name_or_tag;
    if (message && key != nullptr) {
      u.key_keyword = key->keyword;
      u.key_skey = key->skey;
    }
    // The first note is assigned without a comma, which is possible because the trail was just
    // cleared. Later notes bring their own separator: BOP-ELEVATION and MESSAGE failing together
    // give "BOP-ELEVATION, MESSAGE".
    if (FAILED(Resolve(kBopElevation, u.bop_elevation))) u.failure_trail = "BOP-ELEVATION";
    (void)Trail(Resolve(kDetailSketchIdentifier, u.detail_sketch_identifier), ", DETAIL-SKETCH-IDENTIFIER");
    (void)Trail(Resolve(kMessage, u.message), ", MESSAGE");
    // At most one of NAME and TAG is asked for; with Neither both fields stay empty.
    if (u.name_or_tag == NameOrTag::Name) (void)Trail(Resolve(kNameKeyword, u.name), ", NAME");
    if (u.name_or_tag == NameOrTag::Tag) (void)Trail(Resolve(kTagKeyword, u.tag), ", TAG");
    (void)Trail(Resolve(kPlantArea, u.plant_area), ", PLANT-AREA");
    (void)Trail(Flag(kSpecialStatus, u.special_status), ", SPECIAL-STATUS");

    SpoolIdentifier();
    const HRESULT uci = Resolve(kUniqueComponentIdentifier, u.unique_component_identifier);
    // Noted only when the call failed and also left no text; a failure that still delivered an
    // identifier is not reported.
    if (FAILED(uci) && !u.unique_component_identifier) u.failure_trail += ", UNIQUE-COMPONENT-IDENTIFIER";
    (void)Trail(Resolve(kWaste, u.waste), ", WASTE");
    (void)Trail(Weight(kWeight, u.weight), ", WEIGHT");
    (void)Trail(Weight(kWeight1, u.weight1), ", WEIGHT");
    (void)Trail(Weight(kWeight2, u.weight2), ", WEIGHT");

    const DirectionTexts directions = ComputeDirectionAttributes(component_, u.spindle_direction.has_value(),
                                                                 b_.switches->step2, b_.switches->extra_step3);
    // A direction replaces the field only when one was computed. The single failed flag covers all
    // three texts, so the trail gets one note however many are missing.
    if (directions.direction) u.direction = directions.direction;
    if (directions.spindle_direction) u.spindle_direction = directions.spindle_direction;
    if (directions.flat_direction) u.flat_direction = directions.flat_direction;
    if (directions.failed) u.failure_trail += ", SPINDLE DIRECTION";

    Numbered(kComponentAttributes, u.component_attributes);

    // The indexes follow the order given at weld_prefixes: 0 to 2 support, 3 to 5 weld, 6 general,
    // 7 thickness rating. A changed index here would put a value under another prefix.
    auto& p = u.weld_prefixes;
    (void)Trail(Resolve(kSupportWeldPrefixErection, p[0]), ", SUPPORT-WELD-PREFIX-ERECTION");
    (void)Trail(Resolve(kSupportWeldPrefixFabrication, p[1]), ", SUPPORT-WELD-PREFIX-FABRICATION");
    (void)Trail(Resolve(kSupportWeldPrefixOffshore, p[2]), ", SUPPORT-WELD-PREFIX-OFFSHORE");
    (void)Trail(Resolve(kWeldPrefixErection, p[3]), ", WELD-PREFIX-ERECTION");
    (void)Trail(Resolve(kWeldPrefixFabrication, p[4]), ", WELD-PREFIX-FABRICATION");
    // This keyword's outcome is the result of the whole method and, through Run, of the
    // collection. The remaining keywords are still resolved before it is returned, and their
    // failures only lengthen the trail.
    const HRESULT result = Trail(Resolve(kWeldPrefixOffshore, p[5]), ", WELD-PREFIX-OFFSHORE");
    (void)Trail(Resolve(kWeldPrefixGeneral, p[6]), ",WELD-PREFIX-GENERAL");
    (void)Trail(Resolve(kWeldRemarkNumber, u.weld_remark_number), ",WELD-REMARK-NUMBER");
    (void)Trail(Resolve(kWeldSpec, u.weld_spec), ",WELD-SPEC");
    (void)Trail(Resolve(kWeldThicknessRating, p[7]), ",WELD-THICKNESS-RATING");
    (void)Trail(Resolve(kRepeatWeldIdentifier, u.repeat_weld_identifier), ",REPEAT-WELD-IDENTIFIER");
    Numbered(kWeldAttributes, u.weld_attributes);

    // Comes last because it may log the trail, which has to hold the notes of all the steps above
    // by then.
    SpoolAttributes();
    return result;
  }

  void SpoolIdentifier() {
    SupplementaryInfo& u = b_.supplementary;
    std::optional<std::string> name;
    ORNPtr<ORNBaseUnknown> spool;
    // Both the name and the spool object are needed: the keyword is resolved on the spool, and the
    // name is the fallback. If either is missing the identifier stays empty and the trail says so.
    if (FAILED(GetSpoolName(component_, &name, &spool)) || !name || !spool) {
      u.failure_trail += ", SPOOL-IDENTIFIER";
      return;
    }
    (void)Resolve(kSpoolIdentifier, u.spool_identifier, spool.Get());
    // The spool's own name stands in when the keyword gave no value, whether it has no source or
    // failed.
    if (!u.spool_identifier) u.spool_identifier = *name;
  }

  // A part in no spool is fine; one that cannot say which spool holds it is logged.
  void SpoolAttributes() {
    SupplementaryInfo& u = b_.supplementary;
    auto physical = Query<ORNIEnsPhysical>(component_);
    ORNPtr<ORNBaseUnknown> spool;
    // A call that succeeds with no spool leaves this false, which is the ordinary case of a part
    // outside any spool. A component without the physical interface, or a failed call, sets it.
    bool unknown = !physical || FAILED(physical->GetParentSpool(spool.Put()));
    if (!unknown && spool) {
      // A parent that does not answer as a spool is treated like an unknown one, and its
      // attributes are not read.
      if (Query<ORNIEnsSpool>(spool)) {
        Numbered(kSpoolAttributes, u.spool_attributes, spool.Get(), &kSpoolTrailNotes);
      } else {
        unknown = true;
      }
    }
    // The trail stands before the PLM ID, so a record where only WASTE failed starts with ",
    // WASTE, " and then names the part.
    if (unknown) LogAgainst(component_, u.failure_trail + ", ", kSupplementaryErrorKey);
  }

  ORNBaseUnknown* component_;
  const KeywordPlan plan_;
  ComponentAttributeBlock& b_;
  // Starts at the shared empty list, so Rule has a valid list to pass on even when the rule is
  // switched off.
  const ORNListValORNUnicodeString* names_ = &kNoNames;  // the plan's, while it lives
  ORNListValORNUnicodeString values_;
  static inline const ORNListValORNUnicodeString kNoNames;
};

}  // namespace

std::string CutUtf8(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  // text[cut] is the first byte to be dropped, and it exists because the text is longer than max.
  // With max 4, "abc" followed by the two bytes C3 A9 has the continuation byte A9 at index 4; the
  // loop steps back to C3 at index 3, and "abc" is left.
  std::size_t cut = max;
  // Step back over continuation bytes to the start of the cut character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

// Specification "S1", thickness "50" and one layer of material "WOOL" and type "MAT" give "S1, 50,
// WOOL, MAT".
std::string ComposeInsulationSpec(const std::string& spec, const std::string& thickness,
                                  const std::vector<InsulationLayer>& layers) {
  std::string text;
  if (!spec.empty()) text = spec + ", ";
  text += thickness;
  for (const InsulationLayer& layer : layers) {
    // A layer with neither text is skipped before its separator is added, so it leaves no trace in
    // the line.
    if (layer.type.empty() && layer.material.empty()) continue;
    if (!text.empty()) text += ", ";
    if (!layer.material.empty()) text += layer.material + ", ";
    text += layer.type;
  }
  return CutUtf8(std::move(text), kInsulationSpecMax);
}

// Asks the service directly, without reading or filling the kept lists. A missing service, a
// failed call, an empty list or one blank option all answer false.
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

// Both pointers are required. The earlier options and the NAME or TAG choice are cleared before
// anything is asked, so a failed lookup does not leave those of another record behind.
HRESULT ApplyComponentOptions(const char* identifier, ORNBaseUnknown* component, bool insulation_override,
                              ComponentAttributeBlock& block) {
  if (identifier == nullptr || component == nullptr) return E_INVALIDARG;
  block.options = {};
  block.supplementary.name_or_tag = NameOrTag::Neither;
  // Stands as the result when no service is found, so that case also reaches the logging at the
  // end.
  HRESULT hr = E_FAIL;
  auto service = KeptService(ORN_PIPING_LATE_TYPE, kSpecificationService);
  // The options the run found for the identifier, while its tables are kept;
  // a list that failed is asked again (and logged) at every record.
  const std::shared_ptr<KeptAnswers<std::vector<std::string>>> kept = RunTables::Keep(kOptionLists);
  AnswerKey key;
  // Points either into the kept answers or at the local list; both live until the function
  // returns.
  const std::vector<std::string>* found = nullptr;
  std::vector<std::string> asked;
  if (service && kept) {
    key.Add(std::string_view(identifier));
    found = kept->Find(key.View());
  }
  if (found != nullptr) {
    hr = S_OK;
  } else if (service) {
    ORNPtr<ORNIStringList> list;
    unsigned int count = 0;
    const ORNUnicodeString id(identifier);
    hr = service->ListComponentOptions(&id, list.Put());
    if (SUCCEEDED(hr) && (!list || FAILED(list->Count(&count)) || count == 0)) hr = E_FAIL;
    // Reads no more options than the block has slots, five; further ones are ignored. This bound
    // also keeps the index into block.options in range in the loop below, for kept lists too.
    for (unsigned int i = 0; SUCCEEDED(hr) && i < count && i < block.options.size(); ++i) {
      ORNUnicodeString option;
      if (FAILED(list->Item(i, &option)) || option.IsEmpty()) {
        hr = E_FAIL;
        break;
      }
      asked.push_back(option.Utf8());
    }
    // Set even after a failure, so the options read before it are still applied.
    found = &asked;
    // Only a complete list is kept. The pointer must move to the kept copy, because the local
    // vector has been moved from.
    if (SUCCEEDED(hr) && kept) found = &kept->Keep(key.View(), std::move(asked));
  }
  // The options read before a failure stand in the block, as they did.
  for (std::size_t i = 0; found != nullptr && i < found->size(); ++i) {
    Text& slot = block.options[i];
    // A copy, so turning INSULATION ON into OFF below changes this record only and not the kept
    // list, which other components with the same identifier share.
    slot = (*found)[i];
    // If a list holds both NAME and TAG, the later one decides.
    if (*slot == kName) block.supplementary.name_or_tag = NameOrTag::Name;
    if (*slot == kTag) block.supplementary.name_or_tag = NameOrTag::Tag;
    if (*slot == kInsulationOn) {
      // Asked for each component and not kept, since parts with the same identifier can differ in
      // their insulation.
      const bool insulated = Insulations(component).Size() > 0;
      // A part without insulation objects gets 0 and the OFF text; with the override it gets 1 and
      // keeps INSULATION ON. Specification later reads this flag.
      block.spec.insulated = insulated || insulation_override ? 1 : 0;
      if (block.spec.insulated == 0) slot = kInsulationOff;
    }
  }
  if (FAILED(hr)) {
    // The same reason goes into the log line, in brackets after the PLM ID, and to the PCF output.
    const std::string reason = std::string("ISOComponentOptions has no row for ") + identifier;
    LogAgainst(component, "", kOptionMappingErrorKey, " (" + reason + ")");
    pcf::ThePcfOutput().NoteFailureReason(reason);
  }
  return hr;
}

HRESULT CollectComponentAttributes(ORNBaseUnknown* component, ORNICluISOAttributeMapping* mapping,
                                   ComponentAttributeBlock& block, const ComponentKey* key) {
  // Read before the arguments are checked, because the message switch decides whether a key is
  // required. They stay in the block so that the lines written later see the same values.
  block.switches = BlockSwitches::Read();
  const bool message = block.switches->message;
  if (component == nullptr || mapping == nullptr || (message && key == nullptr)) return E_INVALIDARG;
  // The Collector lives for this call only, and with it the plan and the rule values; the results
  // remain in the block.
  return Collector(component, mapping, block).Run(key, message);
}

}  // namespace mapping
