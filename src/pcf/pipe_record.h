// The PIPE writer (type code 210): a straight pipe as one PIPE record, a
// routed pipe as its straight pieces with a BEND at every bend between
// them; then its insulation symbols, split points and supports.
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace pcf {

// S_OK, or E_INVALIDARG (nothing written) or E_FAIL. Every point, radius,
// tangent point and end style of the pipe is read before its first line:
// a pipe whose route cannot be read is logged under "PipeRouteError" with
// its identifier and the reason, and leaves no line in the PCF. Supports
// written here are added to `call.written_supports`.
[[nodiscard]] HRESULT WritePipeRecord(const mapping::RecordCall& call);

// ISO-SPLIT-POINT records of `pipe` with "LA_3DF_PCFSplitPoint" on, for a
// selection kind other than 1 and 3, at the host's points in PCF
// co-ordinate units. S_OK also when the pipe has none or they cannot be read.
[[nodiscard]] HRESULT WriteSplitPoints(ORNBaseUnknown* pipe, const PcfSink& sink, int selection_kind);

}  // namespace pcf
