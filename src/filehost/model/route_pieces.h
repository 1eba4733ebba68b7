// The straight pieces a routed part is written as: a new piece starts only
// where the route turns, so a point on a straight run ends no piece.
#pragma once

#include <cstddef>
#include <vector>

#include "filehost/model/model_data.h"

namespace filehost {

// Indices of the route points that end pieces: the first point, every point
// where the route turns (by at least 0.0001 radians, not straight back;
// points on top of each other count once, by the first of them) and the last
// point. Piece k (from 0) runs from entry k to entry k + 1. Empty for fewer
// than two points.
std::vector<std::size_t> RoutePieceEnds(const std::vector<ORNMathPoint>& points);

// Number of pieces: one less than the piece ends, 0 without a route.
std::size_t RoutePieceCount(const std::vector<ORNMathPoint>& points);

}  // namespace filehost
