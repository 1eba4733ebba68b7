// The points of a routed pipe that matter to its record: its ends and the
// route points where it bends, with their bend radii, in PCF units.
#pragma once

#include <string>
#include <vector>

#include "host/geometry.h"

namespace geometry {

// One selected route point.
struct RouteBendPoint {
  ORNMathPoint Position;  // scaled
  double BendRadius = 0;  // scaled
  bool BranchListed = false;
  ORNMathPoint BranchPoint;  // (0, 0, 0) when no branch sits on the bend
  double BranchSize = 0;
};

// The 1-based indices of the first point, the bends and the last point. A
// point is a bend when the route turns there by at least 0.0001 radians and
// not straight back. Points on top of each other (within 0.001) are one
// point, known by the first of them: a corner stored twice is still a bend. E_INVALIDARG
// for a null route or a non-empty list, E_FAIL for fewer than two points or
// a point that cannot be read.
HRESULT SelectRouteBendIndices(ORNIL3dRoute* route, std::vector<int>& indices);

// The selected points of a routed component. A straight route (two indices)
// gives S_OK and no points. The radius at a point is its own, else the
// route's default; with neither the call fails. With "LA_3DF_PCFExtraStep3"
// on, a bend with a branch set onto it has that branch's point; the branch is
// listed, with the size of the part set onto it, when that part is one of
// `input_objects` (null: none is). Points are host millimetres times
// `co_ords_scale`. On failure `reason` (may be null) says what could not be
// read, for the error log.
HRESULT CollectRouteBendPoints(ORNBaseUnknown* component, double co_ords_scale, std::vector<RouteBendPoint>& points,
                               std::string* reason = nullptr,
                               const ORNListValORNBaseUnknown_var* input_objects = nullptr);

}  // namespace geometry
