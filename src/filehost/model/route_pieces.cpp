// Route pieces: the host answers insulation ranges in the pieces the PCF
// writer draws, so the turn rule here is the writer's.
#include "filehost/model/route_pieces.h"

#include <cmath>

#include "host/geometry_math.h"

namespace filehost {
namespace {

constexpr double kSamePoint = 0.001;
constexpr double kSmallestTurn = 0.0001;

bool Turns(const ORNMathPoint& a, const ORNMathPoint& b, const ORNMathPoint& c) {
  if (a.DistanceTo(b) <= kSamePoint || b.DistanceTo(c) <= kSamePoint) return false;
  const auto turn = (a - b).GetAngleTo(b - c);
  return turn && std::fabs(*turn) >= kSmallestTurn && *turn != ORNPI;
}

}  // namespace

std::vector<std::size_t> RoutePieceEnds(const std::vector<ORNMathPoint>& points) {
  std::vector<std::size_t> ends;
  if (points.size() < 2) return ends;
  ends.push_back(0);
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    if (Turns(points[i - 1], points[i], points[i + 1])) ends.push_back(i);
  ends.push_back(points.size() - 1);
  return ends;
}

std::size_t RoutePieceCount(const std::vector<ORNMathPoint>& points) {
  const std::size_t ends = RoutePieceEnds(points).size();
  return ends == 0 ? 0 : ends - 1;
}

}  // namespace filehost
