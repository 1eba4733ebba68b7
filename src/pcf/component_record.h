// The record writer of the component family: runs the shared template for
// one member row (keyword line, points, SKEY, ANGLE, tapping, then the
// record tail).
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"
#include "pcf/record_family.h"

namespace pcf {

// A success that is not one: the record could not be written, and the run
// goes on all the same after listing the component with the writers that failed.
inline constexpr HRESULT kRecordNotWritten = orn_detail::Code(0x00040201u);

// S_OK, or E_INVALIDARG (missing arguments, nothing written) or E_FAIL.
// Geometry is read before anything is written, so a component whose
// geometry cannot be read leaves no line in the PCF. A GASKET that fails
// with "LA_3DF_PCFGeneration" off answers kRecordNotWritten, so the run
// lists it like any failed writer and goes on.
[[nodiscard]] HRESULT WriteComponentRecord(const MemberSpec& member, const mapping::RecordCall& call);

}  // namespace pcf
