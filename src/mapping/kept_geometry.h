// What the component geometry service answers of a component's ends, kept
// for the run: a record's writers and its bolt sets ask it of the same
// component one after another. (Ports are made afresh at every listing, so
// a port's own answers could be found by nothing but what is read of it.)
#pragma once

#include <optional>

#include "geometry/geometry_client.h"
#include "geometry/result.h"
#include "host/ptr.h"

namespace mapping {

// `geometry`'s EndPositionsAndSizes of `component`. Kept with the run's
// tables (so it goes when the host's tables version moves, as when a fault
// counts a call) and only when it succeeded: a failure is logged by the
// service, at every call.
geometry::Result<geometry::PortPoints> KeptEndPositionsAndSizes(ORNBaseUnknown* component,
                                                                const geometry::ComponentGeometry& geometry);

}  // namespace mapping
