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
  const auto turn = (a - b).GetAngleTo(b - c);
  return turn && std::fabs(*turn) >= kSmallestTurn && *turn != ORNPI;
}

bool Same(const ORNMathPoint& a, const ORNMathPoint& b) { return a.DistanceTo(b) <= kSamePoint; }

}  // namespace

std::vector<std::size_t> RoutePieceEnds(const std::vector<ORNMathPoint>& points) {
  std::vector<std::size_t> ends;
  if (points.size() < 2) return ends;
  // Points on top of each other are one point (the first of them), as the
  // writer takes them: a corner stored twice still ends a piece.
  const std::size_t last = points.size() - 1;
  std::vector<std::size_t> distinct{0};
  for (std::size_t i = 1; i <= last; ++i) {
    if (!Same(points[distinct.back()], points[i]))
      distinct.push_back(i);
    else if (i == last && distinct.size() > 1)
      distinct.back() = last;
  }
  if (distinct.back() != last) distinct.push_back(last);
  ends.push_back(0);
  for (std::size_t j = 1; j + 1 < distinct.size(); ++j)
    if (Turns(points[distinct[j - 1]], points[distinct[j]], points[distinct[j + 1]])) ends.push_back(distinct[j]);
  ends.push_back(last);
  return ends;
}

std::size_t RoutePieceCount(const std::vector<ORNMathPoint>& points) {
  const std::size_t ends = RoutePieceEnds(points).size();
  return ends == 0 ? 0 : ends - 1;
}

}  // namespace filehost
