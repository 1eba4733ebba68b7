// The branch components that are no row of the record family: the OLET,
// placed by the header pipe it sits on, and the TEE-SET-ON and TEE-STUB
// records that a pipe writes for the branches set onto it.
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"

class ORNBaseUnknown;

namespace pcf {

// OLET (code 200): a CENTRE-POINT on the header and a BRANCH1-POINT at the
// olet's end, no END-POINT. Everything is read before the keyword line, so
// a failure (logged) leaves no line.
[[nodiscard]] HRESULT WriteOletRecord(const mapping::RecordCall& call);

// One branch set onto a route, as the pipe writer hands it over.
struct SetOnBranch {
  ORNBaseUnknown* route_side = nullptr;   // the host point where the branch connects
  ORNBaseUnknown* branch_part = nullptr;  // the part whose attributes, welds and bolts the record carries
  double angle = 0;                       // radians; 0 writes no ANGLE line
};

// TEE-SET-ON or TEE-STUB (`keyword` without its line end) of the pipe
// `call.component`. The keyword line is written only after the geometry has
// been read, and every failure is logged. A call without the branch (the
// run reaching a set-on by its own dispatch) writes nothing: the record
// belongs to the pipe it is set onto, which writes it; that is logged too.
[[nodiscard]] HRESULT WriteSetOnRecord(const char* keyword, const mapping::RecordCall& call, const SetOnBranch& branch);

// The TEE-SET-ON and TEE-STUB records of the pipe `call.component`, for
// each of its ends set onto a header that is among `call.input_objects`;
// only with "LA_3DF_PCFGeneStep2" on and at least two input objects. Each
// record gets a fresh SKEY; a failing record (logged) does not stop the
// others nor the pipe: S_OK whatever they answer.
HRESULT WriteRouteBranches(const mapping::RecordCall& call);

}  // namespace pcf
