// The WELD records of the joints a component makes directly with the other
// components of the run, where the design holds no weld of its own.
#pragma once

#include "host/result.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace pcf {

// Writes a WELD record for every joint of `component` with a run component in
// its scope (its line with selection kind 2, its spool with 3, else the whole
// run) whose two end styles the weld mapping gives a weld type. With a run
// active each joint is written once, whichever of its parts comes first. A
// joint at a weld part is that part's own record.
// E_INVALIDARG for a null component, or an old-method sink without a stream;
// S_OK otherwise, whether or not a record was written: a joint without
// connections, end styles, weld type or attribute names gets none.
[[nodiscard]] HRESULT WriteJointWeld(ORNBaseUnknown* component, const PcfSink& sink);

}  // namespace pcf
