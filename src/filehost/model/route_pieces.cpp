// Route pieces: the host answers insulation ranges in the pieces the PCF
// writer draws, so the turn rule here is the writer's.
#include "filehost/model/route_pieces.h"

#include <cmath>

#include "host/geometry_math.h"

namespace filehost {
namespace {

constexpr double kSamePoint = 0.001;
constexpr double kSmallestTurn = 0.0001;

ORNMathPoint ToPoint(const Vec3& v) { return {v.x, v.y, v.z}; }

bool Turns(const Vec3& before, const Vec3& at, const Vec3& after) {
  const ORNMathPoint a = ToPoint(before), b = ToPoint(at), c = ToPoint(after);
  if (a.DistanceTo(b) <= kSamePoint || b.DistanceTo(c) <= kSamePoint) return false;
  const auto turn = (a - b).GetAngleTo(b - c);
  return turn && std::fabs(*turn) >= kSmallestTurn && *turn != ORNPI;
}

}  // namespace

std::vector<std::size_t> RoutePieceEnds(const std::vector<Vec3>& points) {
  std::vector<std::size_t> ends;
  if (points.size() < 2) return ends;
  ends.push_back(0);
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    if (Turns(points[i - 1], points[i], points[i + 1])) ends.push_back(i);
  ends.push_back(points.size() - 1);
  return ends;
}

std::size_t RoutePieceCount(const std::vector<Vec3>& points) {
  const std::size_t ends = RoutePieceEnds(points).size();
  return ends == 0 ? 0 : ends - 1;
}

}  // namespace filehost
