// How a routed pipe is cut into PCF records: straight pieces between the
// tangent points of its bends, and the bends themselves.
#pragma once

#include <optional>
#include <vector>

#include "geometry/result.h"
#include "geometry/route_points.h"

namespace geometry {

// A bend at selected point `point` (1 to n - 2), from tangent point 1 on the
// incoming straight to tangent point 2 on the outgoing one.
struct PipeBend {
  int point = 0;
  ORNMathPoint tangent1, tangent2;
};

// One straight piece and the bend that follows it, if any. Piece `number`
// i ends at bend point i; the piece after the last bend is n - 1.
struct PipePiece {
  int number = 0;
  ORNMathPoint from, to;
  std::optional<PipeBend> bend;
};

// The pieces of a pipe through `points` (first end, bends, last end; at
// least three) starting at `end1`. A bend whose tangent points coincide is
// no bend: the next piece starts at its corner. The piece after the last
// bend is left out when it is shorter than 0.0001 in every co-ordinate.
// Nothing is written from here, so a route that fails leaves no record.
Result<std::vector<PipePiece>> CutRoutedPipe(const std::vector<RouteBendPoint>& points, const ORNMathPoint& end1);

// The length of the arc of `radius` between two tangent points. The cosine
// of half its angle can come out a hair past 1 through rounding, which
// would make it NaN: it is held to [-1, 1].
double BendArcLength(double radius, const ORNMathPoint& tangent1, const ORNMathPoint& tangent2);

}  // namespace geometry
