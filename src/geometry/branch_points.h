// Where a branch component sits on the route it branches off: an olet's
// point on its header pipe, read through the header's branch ports.
#pragma once

#include "geometry/result.h"
#include "host/geometry_math.h"

class ORNBaseUnknown;

namespace geometry {

// An olet in PCF units: the point of the header's branch port it is
// connected to, its free end and its nominal size in bore units (0 when
// "<Unset>").
struct OletPoints {
  ORNMathPoint header_point;
  ORNMathPoint end;
  double size = 0;
};

// The olet must have exactly two ports, one of them (port 1 tried first)
// connected to a branch port of a routed part; its other port is its end.
// Points are host millimetres times `co_ords_scale`. A failure says why and
// logs nothing: the writer logs it.
Result<OletPoints> LocateOlet(ORNBaseUnknown* component, double co_ords_scale);

}  // namespace geometry
