// Selecting a route's bends and collecting their points and radii.
#include "geometry/route_points.h"

#include <cmath>

#include "geometry/geometry_client.h"
#include "geometry/route_branches.h"
#include "host/design.h"
#include "host/drafting.h"
#include "host/isogen.h"
#include "host/runtime.h"

namespace geometry {
namespace {

// Reduces a route to the points that shape it and gathers their scaled positions and radii.
// Selection reads every route point, merges coincident neighbours and keeps the first, the last
// and those where the direction turns. Collection runs that selection, stops early for a straight
// route, and otherwise reads each selected point again with its radius. When the extra step is
// switched on, it also attaches the branches set onto those bends, matched by route point index.
constexpr double kSamePoint = 0.001;
constexpr double kSmallestTurn = 0.0001;

// The index is 1-based. Selection passes a null context and collection the component, so positions
// from the two are not to be mixed.
HRESULT PointAt(ORNIL3dRoute& route, int index, ORNBaseUnknown* context, ORNMathPoint& position) {
  ORNPtr<ORNBaseUnknown> point;
  if (FAILED(route.GetRoutePoint(index, point.Put())) || !point) return E_FAIL;
  return ORNL3dGeometryServices::GetMathPoint(point.Get(), context, position);
}

}  // namespace

// Nothing is added to `indices` until every point has been read and the distinct ones are settled,
// so a failed call leaves the list empty.
HRESULT SelectRouteBendIndices(ORNIL3dRoute* route, std::vector<int>& indices) {
  if (route == nullptr || !indices.empty()) return E_INVALIDARG;
  int n = 0;
  if (FAILED(route->GetNumberOfPoints(&n)) || n < 2) return E_FAIL;
  // Slot 0 stays unused so that the host's 1-based indices address the vector directly.
  std::vector<ORNMathPoint> at(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    if (FAILED(PointAt(*route, i, nullptr, at[static_cast<std::size_t>(i)]))) return E_FAIL;
  // A point stored twice is one corner: the triples are taken over the
  // distinct points, or a corner written twice would lose its bend. A run of
  // coincident points keeps its first index, the route's last point its own.
  std::vector<int> distinct{1};
  for (int i = 2; i <= n; ++i) {
    const auto& kept = at[static_cast<std::size_t>(distinct.back())];
    // Each point is compared with the last one kept, not with its direct neighbour, so a slow
    // drift in small steps still yields a new point once it exceeds the tolerance.
    if (!ORNL3dMathServices::CheckIfPointsAreSame(kept, at[static_cast<std::size_t>(i)], kSamePoint))
      distinct.push_back(i);
    else if (i == n && distinct.size() > 1)
      distinct.back() = n;
  }
  // Reached when all points coincide: `distinct` is then still {1}, and adding n gives the two
  // ends that callers count on.
  if (distinct.back() != n) distinct.push_back(n);
  indices.push_back(1);
  for (std::size_t j = 1; j + 1 < distinct.size(); ++j) {
    const ORNMathPoint& a = at[static_cast<std::size_t>(distinct[j - 1])];
    const ORNMathPoint& b = at[static_cast<std::size_t>(distinct[j])];
    const ORNMathPoint& c = at[static_cast<std::size_t>(distinct[j + 1])];
    // Both vectors point backwards along the route, so straight on gives an angle of 0. For (0,0),
    // (100,0), (100,0), (100,50) the distinct indices are {1, 2, 4}, the turn at 2 is a right
    // angle, and the result is {1, 2, 4}.
    const auto turn = (a - b).GetAngleTo(b - c);
    // Straight on is no bend, and neither is a route folding back on itself.
    if (!turn || std::fabs(*turn) < kSmallestTurn || *turn == 0.0 || *turn == ORNPI) continue;
    indices.push_back(distinct[j]);
  }
  indices.push_back(n);
  return S_OK;
}

HRESULT CollectRouteBendPoints(ORNBaseUnknown* component, double co_ords_scale, std::vector<RouteBendPoint>& points,
                               std::string* reason,
                               const ORNListValORNBaseUnknown_var* input_objects) {
  points.clear();
  const auto fail = [reason](HRESULT hr, std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return hr;
  };
  if (component == nullptr) return E_INVALIDARG;
  auto route = Query<ORNIL3dRoute>(component);
  if (!route) return fail(E_FAIL, "it is not a route");
  const bool extra3 = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  if (extra3) {
    if (!Query<ORNIPrdObject>(component) || !Query<ORNIL3dISOGenCreateComponent>(component) ||
        !Query<ORNIPLMNavOccurrence>(component))
      return fail(E_FAIL, "its product, occurrence or geometry service is missing");
  }
  std::vector<int> indices;
  if (const HRESULT hr = SelectRouteBendIndices(route.Get(), indices); FAILED(hr))
    return fail(hr, "its route points cannot be read (at least two are needed)");
  // Two indices are just the ends. Returning here, before radii and branches are read, means a
  // straight route cannot fail for lacking either.
  if (indices.size() == 2) return S_OK;

  // Stays empty while the switch is off, so the branch loop below then does nothing.
  std::vector<BendBranch> on_bends;
  if (extra3 && FAILED(ListBendBranches(component, on_bends)))
    return fail(E_FAIL, "a branch on one of its bends cannot be read");

  const double scale = co_ords_scale;
  for (int k : indices) {
    ORNMathPoint at;
    if (FAILED(PointAt(*route, k, component, at)))
      return fail(E_FAIL, "route point " + std::to_string(k) + " cannot be read");
    double radius = 0.0;
    // The ends are no bends: a route that gives radii only where it bends is whole.
    const bool end = k == indices.front() || k == indices.back();
    // The default radius is asked for only when the point has none of its own.
    if (FAILED(route->GetPointBendRadius(k, &radius)) && FAILED(route->GetDefaultBendRadius(&radius))) {
      if (!end) return fail(E_FAIL, "route point " + std::to_string(k) + " has no bend radius and the route no default one");
      // Set again because a failed call may have written to it.
      radius = 0.0;
    }
    RouteBendPoint p;
    p.Position = at.Scaled(scale);
    p.BendRadius = radius * scale;
    for (const BendBranch& b : on_bends) {
      // Several branches can share a bend; the later one in port order overwrites the branch
      // point.
      if (b.route_point != k) continue;
      p.BranchPoint = b.position.Scaled(scale);
      const auto g = ComponentGeometry::Of(component);
      // A failure to get the geometry is carried over into the size result, so the one check below
      // covers both steps.
      const auto size = g ? g->NominalSize(b.part.Get()) : Result<std::optional<double>>(g.Error());
      if (!size) return fail(E_FAIL, "the size of the branch on route point " + std::to_string(k) + " cannot be read");
      if (input_objects != nullptr && ORNEnsServListTool::LocateInList(*input_objects, b.part.Get()) != 0) {
        p.BranchListed = true;
        // A size that was read but is absent becomes 0, while one that could not be read has
        // already failed the call.
        p.BranchSize = size->value_or(0.0);
      }
    }
    points.push_back(p);
  }
  return S_OK;
}

}  // namespace geometry
