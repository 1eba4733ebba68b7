// Cutting a routed pipe at the tangent points of its bends.
#include "geometry/pipe_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace geometry {
namespace {

constexpr double kSamePoint = 0.001;
constexpr double kLastPieceTolerance = 0.0001;

// One co-ordinate more than the tolerance apart is enough; a difference of exactly the tolerance
// still counts as the same.
bool Differs(const ORNMathPoint& a, const ORNMathPoint& b) {
  return std::fabs(a.x() - b.x()) > kLastPieceTolerance || std::fabs(a.y() - b.y()) > kLastPieceTolerance ||
         std::fabs(a.z() - b.z()) > kLastPieceTolerance;
}

// Where the bend is, as the PCF would have written it.
Failure BendFailure(const ORNMathPoint& corner, const char* why) {
  char at[96];
  std::snprintf(at, sizeof at, "(%g, %g, %g)", corner.x(), corner.y(), corner.z());
  return Failure{E_FAIL, std::string("the bend at ") + at + " " + why};
}

}  // namespace

Result<std::vector<PipePiece>> CutRoutedPipe(const std::vector<RouteBendPoint>& points, const ORNMathPoint& end1) {
  const int n = static_cast<int>(points.size());
  // The check also makes the loop run at least once, so `last_tangent2` is set before it is
  // compared after the loop.
  if (n < 3) return Failure{E_INVALIDARG, "a routed pipe needs a bend between its ends"};
  std::vector<PipePiece> pieces;
  // Only the first piece starts at `end1`; the direction of the first straight still comes from
  // points[0].
  ORNMathPoint start = end1;
  ORNMathPoint last_tangent2;
  for (int i = 1; i <= n - 2; ++i) {
    const ORNMathPoint& before = points[static_cast<std::size_t>(i - 1)].Position;
    const ORNMathPoint& corner = points[static_cast<std::size_t>(i)].Position;
    const ORNMathPoint& after = points[static_cast<std::size_t>(i + 1)].Position;
    const auto in = ORNMathDirection::FromVector(corner - before);
    const auto out = ORNMathDirection::FromVector(after - corner);
    if (!in || !out) return BendFailure(corner, "sits on top of its neighbour");
    ORNMathPoint t1, t2;
    // For points (0, 0, 0), (100, 0, 0), (100, 100, 0) and radius 20 the tangent points are (80,
    // 0, 0) and (100, 20, 0). Piece 1 runs from (0, 0, 0) to (80, 0, 0) and carries the bend;
    // piece 2 runs from (100, 20, 0) to (100, 100, 0).
    if (!ORNL3dMathServices::CheckTurnRadius(ORNMathLine(before, *in), ORNMathLine(corner, *out),
                                             points[static_cast<std::size_t>(i)].BendRadius, t1, t2))
      return BendFailure(corner, "has no tangent points for its bend radius");
    PipePiece piece{i, start, t1, std::nullopt};
    if (ORNL3dMathServices::CheckIfPointsAreSame(t1, t2, kSamePoint)) {
      start = corner;
    } else {
      piece.bend = PipeBend{i, t1, t2};
      start = t2;
    }
    pieces.push_back(piece);
    last_tangent2 = t2;
  }
  const ORNMathPoint& last = points.back().Position;
  if (Differs(last, last_tangent2)) pieces.push_back(PipePiece{n - 1, start, last, std::nullopt});
  return pieces;
}

double BendArcLength(double radius, const ORNMathPoint& tangent1, const ORNMathPoint& tangent2) {
  // A zero radius would make the cosine 0 / 0 below.
  if (radius == 0.0) return 0.0;
  const double half_chord = tangent1.DistanceTo(tangent2) / 2.0;
  // Rounding can make the chord a hair longer than the diameter allows.
  const double leg = std::sqrt(std::max(0.0, radius * radius - half_chord * half_chord));
  // The leg from the arc's centre to the middle of the chord, over the radius, is the cosine of
  // half the angle. Radius 20 and a chord of 28.284 give 14.142 / 20 = 0.7071, half an angle of
  // 0.7854 radians and an arc of 31.416.
  const double cosine = std::clamp(leg / radius, -1.0, 1.0);
  return 2.0 * std::acos(cosine) * radius;
}

}  // namespace geometry
