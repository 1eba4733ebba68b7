// The BOLT records of a component's flanged joints: the bolt set the bolt
// mapping picks, with its quantity and the bolt's attribute lines.
#pragma once

#include "host/result.h"
#include "host/text.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace pcf {

// Result of WriteBoltRecords when the bolt mapping has no bolt for the component.
inline constexpr HRESULT kNoBoltMapped = S_FALSE;

// Writes a BOLT record for each flanged joint of the component whose bolt
// set is the component's: CO-ORDS at the joint (a gasket's joint at the
// gasket's end 1; a part whose joints are not told at its end 1),
// BOLT-QUANTITY, then the attribute lines of the bolt identifier (BOLT-DIA,
// BOLT-LENGTH, ITEM-CODE, ...). In a run a joint's bolt set is that of the
// first of its run parts with one, the gasket asked first and the others by
// identifier, so it is the same in any order of writing; another part's
// joint is left to that part's record. `type_keyword` may be null. S_OK
// when a record was written or no bolts are due (a route with
// "LA_3DF_PCFGeneration" off, a component without nominal size, joints that
// have their bolt sets already or are another part's);
// kNoBoltMapped, logged unless the component is a route, when the mapping has
// no bolt; E_FAIL when a needed value cannot be read or the bolt has no
// attribute values (logged); E_INVALIDARG for a null component, or an
// old-method sink without a stream.
[[nodiscard]] HRESULT WriteBoltRecords(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword);

}  // namespace pcf
