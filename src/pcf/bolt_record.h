// The BOLT record of a component at a flanged joint: the bolt set the bolt
// mapping picks for it, with its quantity and the bolt's attribute lines.
#pragma once

#include "host/result.h"
#include "host/text.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace pcf {

// Result of WriteBoltRecords when the bolt mapping has no bolt for the component.
inline constexpr HRESULT kNoBoltMapped = S_FALSE;

// Writes the component's BOLT record: CO-ORDS at end 1, BOLT-QUANTITY, then
// the attribute lines of the bolt identifier (BOLT-DIA, BOLT-LENGTH,
// ITEM-CODE, ...). `type_keyword` may be null. S_OK when the record was
// written or no bolts are due (a route with "LA_3DF_PCFGeneration" off, a
// component without nominal size, a joint that has its bolt set already);
// kNoBoltMapped, logged unless the component is a route, when the mapping has
// no bolt; E_FAIL when a needed value cannot be read or the bolt has no
// attribute values (logged); E_INVALIDARG for a null component, or an
// old-method sink without a stream.
[[nodiscard]] HRESULT WriteBoltRecords(ORNBaseUnknown* component, const PcfSink& sink, const char* type_keyword);

// The name of the component's main specification. E_INVALIDARG for a null
// component; E_FAIL when a step fails or the name is empty.
[[nodiscard]] HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                               ORNUnicodeString& name);

}  // namespace pcf
