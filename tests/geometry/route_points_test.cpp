// Route bends: which points of a routed pipe are bends, and their radii.
#include "geometry/route_points.h"

#include "geometry_fixture.h"

namespace {

using geometry_test::ExpectPoint;
using geometry_test::GeometryTest;
using geometry_test::kInches;

using RoutePoints = GeometryTest;

// The indices count from 1 and take in the route's two ends, so PIPE-STRAIGHT gives {1, 5}
// although nothing bends there. In PIPE-COINCIDE the first of the coinciding pair, point 2, stands
// for the corner, and the last point is still 4: merging points does not renumber them.
TEST_F(RoutePoints, BendIndices) {
  struct Case {
    const char* pipe;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {"PIPE-STRAIGHT", {1, 5}},  // five points on one line
      {"PIPE-BENT", {1, 2, 3}},
      {"PIPE-COINCIDE", {1, 2, 4}},  // points 2 and 3 within 0.001 of each other: one corner
      {"PIPE-UTURN", {1, 3}},     // straight back is no bend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipe);
    auto route = Query<ORNIL3dRoute>(Part(c.pipe));
    ASSERT_TRUE(route);
    std::vector<int> indices;
    ASSERT_EQ(geometry::SelectRouteBendIndices(route.Get(), indices), S_OK);
    EXPECT_EQ(indices, c.indices);
  }
  // A list that already holds an index is refused, so a caller has to pass an empty one; the fresh
  // vector per case in the loop above satisfies this.
  std::vector<int> taken{1};
  EXPECT_EQ(geometry::SelectRouteBendIndices(Query<ORNIL3dRoute>(Part("PIPE-BENT")).Get(), taken), E_INVALIDARG);
  std::vector<int> empty;
  EXPECT_EQ(geometry::SelectRouteBendIndices(nullptr, empty), E_INVALIDARG);
}

TEST_F(RoutePoints, BendPointsWithTheirRadiiInPcfUnits) {
  SetUnits(kInches, kInches);
  std::vector<geometry::RouteBendPoint> points;
  ASSERT_EQ(geometry::CollectRouteBendPoints(Part("PIPE-BENT").Get(), CoOrdsScale(), points), S_OK);
  ASSERT_EQ(points.size(), 3u);
  const double inch = 25.4;
  // The second point lies at 1000 mm, which in inches is 1000 / 25.4 = 39.37. Radii are converted
  // by the same factor, 152.4 mm becoming 6.
  ExpectPoint(points[1].Position, 1000 / inch, 0, 0, 1e-12);
  EXPECT_NEAR(points[0].BendRadius, 152.4 / inch, 1e-12);  // the route's default
  EXPECT_NEAR(points[1].BendRadius, 229 / inch, 1e-12);    // its own
  EXPECT_NEAR(points[2].BendRadius, 152.4 / inch, 1e-12);
  for (const auto& p : points) {
    EXPECT_FALSE(p.BranchListed);
    ExpectPoint(p.BranchPoint, 0, 0, 0);
    EXPECT_EQ(p.BranchSize, 0.0);
  }
}

// SelectRouteBendIndices still answers {1, 5} for PIPE-STRAIGHT, but a route with nothing between
// its ends yields an empty list here, and that counts as success.
TEST_F(RoutePoints, StraightRouteHasNoPointsAndABendWithoutRadiusFails) {
  std::vector<geometry::RouteBendPoint> points;
  EXPECT_EQ(geometry::CollectRouteBendPoints(Part("PIPE-STRAIGHT").Get(), CoOrdsScale(), points), S_OK);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(geometry::CollectRouteBendPoints(Part("PIPE-NORADIUS").Get(), CoOrdsScale(), points), E_FAIL);
  EXPECT_EQ(geometry::CollectRouteBendPoints(Part("FL-1").Get(), CoOrdsScale(), points), E_FAIL);
  EXPECT_EQ(geometry::CollectRouteBendPoints(nullptr, CoOrdsScale(), points), E_INVALIDARG);
}

}  // namespace
