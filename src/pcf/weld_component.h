// The WELD record of a weld the design holds as a component of its own
// (type code 300).
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"

namespace pcf {

// The record template with the weld's rules: keyword line "WELD \n", two
// END-POINT lines, SKEY, the attribute block and, with
// "LA_3DF_PCFGeneration" on, the bolt records with type keyword "WELD"; no
// joint welds of its own. With that switch on, a branch weld (sub-part type
// "ORNMldBranchWeld" or "BranchWeld") belongs to its branch connection: no
// record is written, and the result is that of classifying the objects it
// connects (E_FAIL when one cannot be classified). Results as
// WriteComponentRecord.
[[nodiscard]] HRESULT WriteWeldComponent(const mapping::RecordCall& call);

}  // namespace pcf
