// The module's dictionary table: every extension class in its documented
// order, announced to the host when the library is loaded.
#include "frame/extension_class.h"
#include "generation/generator.h"
#include "geometry/component_geometry.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/iso_bolt_attribute_values.h"
#include "mapping/iso_bolt_mapping.h"
#include "mapping/iso_end_style_mapping.h"
#include "mapping/iso_message_mapping.h"
#include "mapping/iso_unit_mapping.h"
#include "mapping/iso_weld_attribute_values.h"
#include "mapping/iso_weld_mapping.h"
#include "mapping/pipe_dimension_rule.h"
#include "mapping/specification_values.h"
#include "output/pcf_output.h"

namespace {
constexpr const char* kPiping = "ORNPiping";
constexpr const char* kOccurrence = "WPXOccurrence";
}  // namespace

PCFGEN_EXTENSION(ORNICluISOAttributeMapping, ORNEPipISOAttributeMapping, kPiping)
PCFGEN_EXTENSION(ORNICluISOBoltAttributeValues, ORNEPipISOBoltAttributeValues, kPiping)
PCFGEN_EXTENSION(ORNICluISOBoltMapping, ORNEPipISOBoltMapping, kPiping)
PCFGEN_EXTENSION(ORNICluISOEndStyleMapping, ORNEPipISOEndStyleMapping, kPiping)
PCFGEN_EXTENSION(ORNICluISOMessageMapping, ORNEPipISOMessageMapping, kPiping)
PCFGEN_EXTENSION(ORNICluISOUnitMapping, ORNEPipISOUnitMapping, kPiping)
PCFGEN_EXTENSION(ORNICluISOWeldAttributeValues, ORNEPipISOWeldAttributeValues, kPiping)
PCFGEN_EXTENSION(ORNICluISOWeldMapping, ORNEPipISOWeldMapping, kPiping)
PCFGEN_EXTENSION(ORNICluSpecificationValues, ORNEPipSpecificationValues, kPiping)
PCFGEN_EXTENSION(ORNICluPipeDimensionRule, ORNEPipeDimensionRule, kPiping)
PCFGEN_EXTENSION(ORNIL3dISOGenCreate, ORNL3dISOGenCreate, kOccurrence)
PCFGEN_EXTENSION(ORNIL3dISOGenCreateComponent, ORNL3dISOGenCreateComponent, kOccurrence)

namespace {

const ORNOMEntry kDictionaryTable[] = {
    &RegisterORNEPipISOAttributeMapping,
    &RegisterORNEPipISOBoltAttributeValues,
    &RegisterORNEPipISOBoltMapping,
    &RegisterORNEPipISOEndStyleMapping,
    &RegisterORNEPipISOMessageMapping,
    &RegisterORNEPipISOUnitMapping,
    &RegisterORNEPipISOWeldAttributeValues,
    &RegisterORNEPipISOWeldMapping,
    &RegisterORNEPipSpecificationValues,
    &RegisterORNEPipeDimensionRule,
    &RegisterORNL3dISOGenCreate,
    &RegisterORNL3dISOGenCreateComponent,
    nullptr,
};

// Load-time state first, then the module object, as the host expects.
struct LoadTimeState {
  LoadTimeState() { pcf::ThePcfOutput().CaptureLoadTimeState(); }
};
const LoadTimeState g_load_time_state;
ORNOMModule g_module("pcfgen", std::begin(kDictionaryTable), std::end(kDictionaryTable));

}  // namespace

ORNOMModule& frame::TheModule() { return g_module; }
