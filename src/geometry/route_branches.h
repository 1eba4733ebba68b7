// Which branch connections a routed pipe has: a pipe whose end is set onto
// a branch port of another route (its header) is a set-on or a stub-in,
// told apart by how far its end stands off the header's axis.
#pragma once

#include <vector>

#include "host/geometry_math.h"
#include "host/ptr.h"
#include "host/result.h"

class ORNICluISOAttributeMapping;

namespace geometry {

// Kinds of branch connection.
enum class BranchKind { None = 0, StubInside = 1, StubThroughWall = 2, SetOn = 3 };

struct RouteBranchConnection {
  ORNPtr<ORNBaseUnknown> branch_part;  // the header, whose branch port the pipe is set onto
  ORNPtr<ORNBaseUnknown> route_side;   // the pipe's own end on the header
  double angle = 0;                    // radians, between pipe and header
  const char* keyword = "";            // "TEE-SET-ON" or "TEE-STUB"
};

// The branch connections of `route` in the order of its ends; ends on a
// bend of their header are left to the header's bends. E_INVALIDARG for a
// null route or mapping service, E_FAIL for a part that is no route.
HRESULT ListRouteBranches(ORNBaseUnknown* route, ORNICluISOAttributeMapping* mapping,
                          std::vector<RouteBranchConnection>& branches);

// The kind of the connection of `route` onto branch port `branch_port` of
// `branch_part`, and the branch angle (radians) for any kind but None.
// A branch port with an offset h above 0 is of the first kind (set-on, then
// stub inside, then stub through the wall) whose offset the header's branch
// ports manager expects for the route, to 0.001. Otherwise h is held against
// the header's radius r (half its outside diameter; h of 0 counts as r), with
// T the route's and t the header's wall thickness: h >= r set-on; r - T < h
// < r a stub through the wall; h < r - t a stub inside the bore; else none.
HRESULT ClassifyBranchConnection(ORNBaseUnknown* route, ORNBaseUnknown* branch_part, ORNBaseUnknown* branch_port,
                                 double& angle, BranchKind& kind);

// A branch set onto a bend of a route: the route point of the bend
// (1-based), where the branch sits (host millimetres, global) and the part
// set onto it.
struct BendBranch {
  int route_point = 0;
  ORNMathPoint position;
  ORNPtr<ORNBaseUnknown> part;
};

// The branches on the bends of `route`, in the order of its branch ports. A
// route without branch ports, or whose lists the host cannot give, has none;
// a branch on a bend whose place or part cannot be read fails the call.
HRESULT ListBendBranches(ORNBaseUnknown* route, std::vector<BendBranch>& branches);

}  // namespace geometry
