// The attribute lines under every component record: options, material,
// end connection, specification and supplementary values, collected from the
// mapping tables into one block and written in the order a PCF reader expects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/result.h"
#include "mapping/tapping_record.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;
class ORNICluISOAttributeMapping;

namespace mapping {

inline constexpr const char* kOptionMappingErrorKey = "ComponentOptionMappingError";
inline constexpr const char* kSupplementaryErrorKey = "SupplInfoInformationErr";
// The insulation specification holds at most this many bytes, cut before a
// character rather than inside one.
inline constexpr std::size_t kInsulationSpecMax = 128;

using Text = std::optional<std::string>;

// The record's ISO type keyword and its (possibly extended) SKEY.
struct ComponentKey {
  std::string keyword;
  std::string skey;
};

// What the END-CONNECTION, END-POSITION, TAP-CONNECTION and CONTINUATION
// lines are written from.
struct EndConnectionInfo {
  Text end_connection, end_position, tap_connection;
  std::int32_t continuation = 0;
};

enum class NameOrTag { Neither = -1, Tag = 0, Name = 1 };

struct MaterialInfo {
  Text additional_item, component_remark_number, domain_type, item_code, repeat_part_number, category;
};

struct SpecificationInfo {
  std::int32_t insulated = 0;  // "INSULATION ON" confirmed by the options
  Text insulation_spec;
  std::array<Text, 5> misc_spec;
  Text painting_spec, piping_spec;
  std::int32_t tracing_on = 0;
  Text tracing_spec;
};

struct SupplementaryInfo {
  NameOrTag name_or_tag = NameOrTag::Neither;  // decided by the options
  double angle = -1.0, bend_radius = -1.0;     // -1: no line
  Text bop_elevation, detail_sketch_identifier, message, name, tag, plant_area;
  std::int32_t special_status = 0;
  Text spool_identifier, unique_component_identifier, waste;
  double weight = 0.0, weight1 = 0.0, weight2 = 0.0;
  Text repeat_weld_identifier, weld_remark_number, weld_spec;
  Text flow, direction, spindle_direction, flat_direction;
  std::array<Text, 10> component_attributes, spool_attributes, weld_attributes;
  // Support erection, fabrication, offshore; erection, fabrication, offshore, general; thickness rating.
  std::array<Text, 8> weld_prefixes;
  // Copies of the component key with "LA_3DF_PCFMessage" on, for the message records.
  Text key_keyword, key_skey;
  // What the collection could not read, for the one "SupplInfoInformationErr" line.
  std::string failure_trail;
};

// Every value of one record's attribute lines. Owns its texts; a field
// without a value is empty and writes no line.
// The switches a record's block reads, read once by its collection so that
// its parts and its lines see the same and the host is not asked again.
struct BlockSwitches {
  bool rule = false, message = false, without_insulation = false, no_straight_length = false, step2 = false,
       extra_step3 = false;
  static BlockSwitches Read();
};

struct ComponentAttributeBlock {
  std::optional<BlockSwitches> switches;  // as the collection read them; the lines read them otherwise
  MaterialInfo material;
  std::array<Text, 5> options;
  EndConnectionInfo end;
  SpecificationInfo spec;
  SupplementaryInfo supplementary;
  TappingRecord tapping;
};

// The options of `identifier` (the record's type keyword, mostly) from
// "ISOComponentOptions". A part that is not insulated turns "INSULATION ON"
// into "INSULATION OFF" unless `insulation_override` is set; not being
// insulated is an answer, not a failure. No options at all is E_FAIL,
// logged under "ComponentOptionMappingError".
// Whether "ISOComponentOptions" gives `identifier` options that
// ApplyComponentOptions would take; nothing is logged.
bool HasComponentOptions(const char* identifier);

HRESULT ApplyComponentOptions(const char* identifier, ORNBaseUnknown* component, bool insulation_override,
                              ComponentAttributeBlock& block);

// Every value of the block from "ISOAttributeMapping", the company rule and
// the geometry. `key` is required while "LA_3DF_PCFMessage" is on.
HRESULT CollectComponentAttributes(ORNBaseUnknown* component, ORNICluISOAttributeMapping* mapping,
                                   ComponentAttributeBlock& block, const ComponentKey* key);

// The attribute lines: material, end connection and tapping, options,
// specification, supplementary. The lines go to `sink`.
// E_FAIL when the component cannot be classified.
HRESULT WriteComponentAttributes(ORNBaseUnknown* component, const pcf::PcfSink& sink,
                                 const ComponentAttributeBlock& block);

// `text` cut to at most `max` bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, std::size_t max);

// One insulation object on a part, as the INSULATION-SPEC names it.
struct InsulationLayer {
  std::string material, type;
};

// "spec, thickness, material, type, ..." of a part's insulation attributes
// and its insulation objects in order; empty parts are left out as the
// reader of the line expects, and the result is cut to kInsulationSpecMax.
std::string ComposeInsulationSpec(const std::string& spec, const std::string& thickness,
                                  const std::vector<InsulationLayer>& layers);

}  // namespace mapping
