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

// Gives twelve extension classes a C-linkage factory and a registration function each, and passes
// the registration functions to the host through one module object. A macro line creates the
// Register function that the table further down names, so a new class needs both: with the macro
// line alone its factory exists, but the table does not announce it. The objects at the end depend
// on their order of definition.
PCFGEN_EXTENSION(ORNICluISOAttributeMapping, ORNEPipISOAttributeMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOBoltAttributeValues, ORNEPipISOBoltAttributeValues, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOBoltMapping, ORNEPipISOBoltMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOEndStyleMapping, ORNEPipISOEndStyleMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOMessageMapping, ORNEPipISOMessageMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOUnitMapping, ORNEPipISOUnitMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOWeldAttributeValues, ORNEPipISOWeldAttributeValues, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluISOWeldMapping, ORNEPipISOWeldMapping, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluSpecificationValues, ORNEPipSpecificationValues, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNICluPipeDimensionRule, ORNEPipeDimensionRule, ORN_PIPING_LATE_TYPE)
PCFGEN_EXTENSION(ORNIL3dISOGenCreate, ORNL3dISOGenCreate, ORN_OCCURRENCE_LATE_TYPE)
PCFGEN_EXTENSION(ORNIL3dISOGenCreateComponent, ORNL3dISOGenCreateComponent, ORN_OCCURRENCE_LATE_TYPE)

namespace {

// The closing nullptr is an element like the others, so the range from std::begin to std::end
// spans 13 entries: 12 functions and the null.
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
// Objects in one source file are initialised in the order of their definitions, so this one must
// stay above g_module for the capture to come first.
const LoadTimeState g_load_time_state;
ORNOMModule g_module("pcfgen", std::begin(kDictionaryTable), std::end(kDictionaryTable));

}  // namespace

// The Register functions return this object's address; the declaration in extension_class.h lets
// them name it ahead of its definition.
ORNOMModule& frame::TheModule() { return g_module; }
