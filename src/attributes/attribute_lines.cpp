// Writing the attribute block: the lines under a record's SKEY, each only
// when its value is there, with the exact spacing a PCF reader expects.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "host/runtime.h"
#include "attributes/attribute_block.h"
#include "mapping/classification.h"
#include "attributes/end_connection_lines.h"
#include "attributes/message_records.h"
#include "output/line_writer.h"
#include "output/pcf_text.h"

namespace mapping {
namespace {

// Type codes whose records state a direction line.
constexpr int kDirectionCodes[] = {130, 131, 132, 135, 170, 222, 223, 250, 290, 291, 292, 294};
// 222 and 223 stand in both this list and the direction list, but 102 stands only here, so a 102
// record can get FLAT-DIRECTION without a DIRECTION line.
constexpr int kFlatDirectionCodes[] = {102, 222, 223};
// Overlaps the direction list only in part: 133, 171 and 293 can state a spindle direction but no
// DIRECTION. Keep the three lists separate when adding a code.
constexpr int kSpindleDirectionCodes[] = {130, 131, 132, 133, 171, 290, 291, 292, 293, 294};

template <std::size_t N>
bool Listed(const int (&codes)[N], int code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// A text that is present but empty counts as absent, so a label is never written with nothing
// behind it.
bool Has(const Text& t) { return t && !t->empty(); }

// "    LABEL value<ending>" when the value is there.
void Line(pcf::LineWriter& out, const char* label, const Text& value, std::string_view ending = "\n") {
  if (Has(value)) out.Attribute(label).Value(*value).End(ending);
}
// "    LABEL  value<ending>": two blanks between label and value.
void WideLine(pcf::LineWriter& out, std::string_view label, const Text& value, std::string_view ending) {
  // The empty first value adds only its separator, which makes the second blank.
  if (Has(value)) out.Attribute(label).Value("").Value(*value).End(ending);
}

void MaterialLines(pcf::LineWriter& out, const MaterialInfo& m) {
  Line(out, "ADDITIONAL-ITEM", m.additional_item);
  Line(out, "COMPONENT-REMARK-NUMBER", m.component_remark_number);
  // Here the value itself is the label: the line consists of the domain type alone.
  if (Has(m.domain_type)) out.Attribute(std::string_view(*m.domain_type)).End("\n");
  // The bare item code, as the MATERIALS section lists it, so a reader finds
  // the component's material there; the description stands in MATERIALS.
  Line(out, "ITEM-CODE", m.item_code);
  Line(out, "REPEAT-PART-NUMBER", m.repeat_part_number);
  Line(out, "CATEGORY", m.category);
}

void OptionLines(pcf::LineWriter& out, const std::array<Text, 5>& options) {
  for (const Text& option : options) {
    // NAME and TAG are skipped because SupplementaryLines writes those labels with their values.
    // The comparison is exact, so another spelling or case would be written as an option line.
    if (!Has(option) || *option == "NAME" || *option == "TAG" || *option == "INSULATION OFF") continue;
    out.Attribute(std::string_view(*option)).End("\n");
  }
}

void SpecificationLines(pcf::LineWriter& out, const SpecificationInfo& s, const BlockSwitches& switches) {
  if (!switches.without_insulation) Line(out, "INSULATION-SPEC", s.insulation_spec);
  static constexpr const char* kMisc[] = {"MISC-SPEC1", "MISC-SPEC2", "MISC-SPEC3", "MISC-SPEC4", "MISC-SPEC5"};
  // The loop follows the field array, so kMisc must hold at least as many labels as misc_spec has
  // entries.
  for (std::size_t i = 0; i < s.misc_spec.size(); ++i) Line(out, kMisc[i], s.misc_spec[i]);
  Line(out, "PAINTING-SPEC", s.painting_spec);
  Line(out, "PIPING-SPEC", s.piping_spec);
  // A tracing text alone is not enough: with tracing_on at 0 the line is left out even when the
  // text is filled.
  if (s.tracing_on != 0) Line(out, "TRACING-SPEC", s.tracing_spec);
}

// The labels of a numbered group, 1 to 10, built once.
using NumberedLabels = std::array<std::string, 10>;
NumberedLabels Labels(std::string_view stem) {
  NumberedLabels labels;
  // Index 0 carries number 1, so the stem COMPONENT-ATTRIBUTE gives COMPONENT-ATTRIBUTE1 up to
  // COMPONENT-ATTRIBUTE10.
  for (std::size_t n = 0; n < labels.size(); ++n) labels[n] = std::string(stem) + std::to_string(n + 1);
  return labels;
}
const NumberedLabels kComponentAttributeLabels = Labels("COMPONENT-ATTRIBUTE");
const NumberedLabels kSpoolAttributeLabels = Labels("SPOOL-ATTRIBUTE");
const NumberedLabels kWeldAttributeLabels = Labels("WELD-ATTRIBUTE");

// Each field keeps its own number when others are empty: with only the first and third filled, the
// lines are numbered 1 and 3, not 1 and 2. Labels and fields share one index, so both arrays must
// keep the same length.
void NumberedLines(pcf::LineWriter& out, const NumberedLabels& labels, const std::array<Text, 10>& fields) {
  for (std::size_t n = 0; n < fields.size(); ++n)
    if (Has(fields[n])) out.Attribute(std::string_view(labels[n])).Value("").Value(*fields[n]).End("  \n");
}

// The record's own type code, for the direction lines; 0 when it cannot be
// classified. GASKET and NOZZLE have no SKEY by classification: their type
// code alone is enough.
int RecordTypeCode(ORNBaseUnknown* component) {
  // The result of the name lookup is dropped because the empty symbol, tested next, already tells
  // that there is nothing to classify.
  ORNUnicodeString symbol, end_style;
  (void)ResolveSymbolName(component, symbol, end_style);
  if (symbol.IsEmpty()) return 0;
  int code = 0;
  ORNUnicodeString keyword;
  Skey skey;
  if (FAILED(ClassifyComponent(component, symbol, nullptr, code, keyword, skey))) return 0;
  if (skey.empty() && code != kTypeGasket && code != kTypeNozzle) return 0;
  return code;
}

// The numbered groups need no type code and are written before the classification. When that
// fails, those lines have already been passed to the writer and only the rest of the block is left
// out.
HRESULT SupplementaryLines(ORNBaseUnknown* component, const pcf::PcfSink& sink, pcf::LineWriter& out,
                           const SupplementaryInfo& u, const BlockSwitches& switches) {
  const bool message_on = switches.message;
  const bool no_straight_length = switches.no_straight_length;
  NumberedLines(out, kComponentAttributeLabels, u.component_attributes);
  NumberedLines(out, kSpoolAttributeLabels, u.spool_attributes);
  NumberedLines(out, kWeldAttributeLabels, u.weld_attributes);

  const int code = RecordTypeCode(component);
  if (code == 0) return E_FAIL;

  // -1.0 marks a value that was not given and is compared exactly, so an angle of 0 is still
  // written.
  if (u.angle != -1.0) WideLine(out, "ANGLE", pcf::FormatPcfGeneral(u.angle).Utf8(), "  \n");
  if (u.bend_radius != -1.0) WideLine(out, "BEND-RADIUS", pcf::FormatPcfGeneral(u.bend_radius).Utf8(), "  \n");
  WideLine(out, "BOP-ELEVATION", u.bop_elevation, "  \n");
  WideLine(out, "DETAIL-SKETCH-IDENTIFIER", u.detail_sketch_identifier, "  \n");
  // With the message switch on, the imbedded messages take the place of the MESSAGE and TEXT pair.
  // The pair is not written as a fallback when the keyword or SKEY is missing, since the else
  // belongs to the switch and not to the inner test.
  if (message_on) {
    if (u.key_keyword && u.key_skey)
      (void)WriteImbeddedMessages(component, sink, u.key_keyword->c_str(), u.key_skey->c_str());
  } else if (!no_straight_length && Has(u.message)) {
    out.Attribute("MESSAGE").End(" \n");
    out.Attribute("TEXT").Value(*u.message).End(" \n");
  }
  Line(out, "NAME", u.name, "  \n");
  Line(out, "TAG", u.tag, "  \n");
  Line(out, "PLANT-AREA", u.plant_area, "   \n");
  Line(out, "SPOOL-IDENTIFIER", u.spool_identifier);
  Line(out, "UCI", u.unique_component_identifier);
  Line(out, "WASTE", u.waste);
  Line(out, "REPEAT-WELD-IDENTIFIER", u.repeat_weld_identifier);
  Line(out, "WELD-REMARK-NUMBER", u.weld_remark_number);
  Line(out, "WELD-SPEC", u.weld_spec);
  // From here on a filled text is not enough for the direction lines: the type code must be in the
  // matching list too. FLOW between them has no such condition.
  if (Listed(kDirectionCodes, code)) Line(out, "DIRECTION", u.direction);
  Line(out, "FLOW", u.flow, " \n");
  if (Listed(kFlatDirectionCodes, code)) Line(out, "FLAT-DIRECTION", u.flat_direction);
  if (Listed(kSpindleDirectionCodes, code)) Line(out, "SPINDLE-DIRECTION", u.spindle_direction);
  return S_OK;
}

}  // namespace

// Takes one snapshot of the switches, so that a whole block is written under the same settings.
BlockSwitches BlockSwitches::Read() {
  BlockSwitches s;
  s.rule = orn::sw::DomainSwitchOn(orn::sw::kPCFBL);
  s.message = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
  s.without_insulation = orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation);
  s.no_straight_length = orn::sw::DomainSwitchOn(orn::sw::kPCFNoStraightlength);
  s.step2 = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2);
  s.extra_step3 = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  return s;
}

HRESULT WriteComponentAttributes(ORNBaseUnknown* component, const pcf::PcfSink& sink,
                                 const ComponentAttributeBlock& block) {
  pcf::LineWriter out(sink);
  // Both the component and the writer are checked before the first line, so these errors leave no
  // partial block.
  if (component == nullptr || FAILED(out.Check())) return E_INVALIDARG;
  // A caller that has already read the switches passes them in the block; otherwise they are read
  // anew for this component.
  const BlockSwitches switches = block.switches ? *block.switches : BlockSwitches::Read();
  MaterialLines(out, block.material);
  // These lines belong between the material and option lines and go straight to the sink, not
  // through this writer. A failure ends the block here, with the material lines already passed on.
  if (FAILED(WriteEndConnectionLines(component, sink, block.end, &block.tapping, switches.extra_step3))) return E_FAIL;
  OptionLines(out, block.options);
  SpecificationLines(out, block.spec, switches);
  return FAILED(SupplementaryLines(component, sink, out, block.supplementary, switches)) ? E_FAIL : S_OK;
}

}  // namespace mapping
