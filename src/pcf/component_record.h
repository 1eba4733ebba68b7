// The record writer of the component family: runs the shared template for
// one member row (keyword line, points, SKEY, ANGLE, tapping, then the
// record tail).
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"
#include "pcf/record_family.h"

namespace pcf {

// S_OK, or E_INVALIDARG (missing arguments, nothing written) or E_FAIL.
// Geometry is read before anything is written, so a component whose
// geometry cannot be read leaves no line in the PCF. A GASKET that fails
// with "LA_3DF_PCFGeneration" off is logged under "PcfGenerationERR_1001"
// and answers S_OK, so the run goes on.
[[nodiscard]] HRESULT WriteComponentRecord(const MemberSpec& member, const mapping::RecordCall& call);

}  // namespace pcf
