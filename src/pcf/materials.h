// The materials section that closes a PCF: an item per selected component,
// per support a pipe wrote and per insulation laid on a component.
#pragma once

#include "host/lists.h"
#include "host/result.h"
#include "mapping/record_call.h"
#include "output/pcf_sink.h"

namespace pcf {

// Writes "MATERIALS" and the items of `objects` (the selection, in order),
// then an item for each support a pipe wrote that is not in the selection
// (its item code as its record names it, its description and categories, as
// for a component), then the insulation items. E_INVALIDARG when `objects`
// is empty or the old-method sink has no stream; otherwise S_OK, also when
// something had to be left out. Without an item code source on the first
// object nothing is written at all.
HRESULT WriteMaterials(ORNListValORNBaseUnknown_var objects, const PcfSink& sink,
                       const mapping::WrittenSupports& supports);

// The items of the insulation objects of one component, each with the
// quantity of the whole list. The result is that of the last object handled.
HRESULT WriteInsulationItems(const ORNListValORNBaseUnknown_var& insulations, const PcfSink& sink);

}  // namespace pcf
