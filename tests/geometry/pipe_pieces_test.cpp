// Cutting a routed pipe into straight pieces and bends, and the arc of a bend.
#include "geometry/pipe_pieces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixture.h"

namespace {

using geometry_test::ExpectPoint;

// The radius defaults to 0, which the tests use for the end points of a pipe; a point that is to
// be a bend states its own.
geometry::RouteBendPoint At(double x, double y, double z, double radius = 0.0) {
  geometry::RouteBendPoint p;
  p.Position = ORNMathPoint(x, y, z);
  p.BendRadius = radius;
  return p;
}

// At a right angle the tangent points lie 150 * tan(45 degrees) = 150 from the corner, so the
// first piece stops at 1000 - 150 = 850 and the second starts at y = 150. The pieces leave out the
// arc between them.
TEST(PipePieces, OneBendGivesTwoPiecesAroundIt) {
  const std::vector<geometry::RouteBendPoint> points{At(0, 0, 0), At(1000, 0, 0, 150), At(1000, 800, 0)};
  const auto pieces = geometry::CutRoutedPipe(points, ORNMathPoint(0, 0, 0));
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->size(), 2u);
  const auto& first = (*pieces)[0];
  EXPECT_EQ(first.number, 1);
  ExpectPoint(first.from, 0, 0, 0);
  ExpectPoint(first.to, 850, 0, 0);
  ASSERT_TRUE(first.bend);
  // The bend refers to its point by index into the input, counted from 0, whereas the pieces are
  // numbered from 1.
  EXPECT_EQ(first.bend->point, 1);
  ExpectPoint(first.bend->tangent1, 850, 0, 0);
  ExpectPoint(first.bend->tangent2, 1000, 150, 0);
  const auto& last = (*pieces)[1];
  EXPECT_EQ(last.number, 2);
  ExpectPoint(last.from, 1000, 150, 0);
  ExpectPoint(last.to, 1000, 800, 0);
  EXPECT_FALSE(last.bend);
}

// The second leg runs along (s, s, 0), so the second tangent point is t further along it in both x
// and y. The arc is radius times turn: 100 * pi / 4 = 78.54.
TEST(PipePieces, A45DegreeBendTangentsLieRadiusTimesTanOfHalfTheTurn) {
  const double s = std::sqrt(0.5);
  const std::vector<geometry::RouteBendPoint> points{At(0, 0, 0), At(1000, 0, 0, 100),
                                                     At(1000 + 1000 * s, 1000 * s, 0)};
  const auto pieces = geometry::CutRoutedPipe(points, ORNMathPoint(0, 0, 0));
  ASSERT_TRUE(pieces);
  const double t = 100 * std::tan(ORNPI / 8);  // 41.42
  ASSERT_TRUE((*pieces)[0].bend);
  ExpectPoint((*pieces)[0].bend->tangent1, 1000 - t, 0, 0, 1e-9);
  ExpectPoint((*pieces)[0].bend->tangent2, 1000 + t * s, t * s, 0, 1e-9);
  EXPECT_NEAR(geometry::BendArcLength(100, (*pieces)[0].bend->tangent1, (*pieces)[0].bend->tangent2),
              100 * ORNPI / 4, 1e-9);
}

TEST(PipePieces, NeedsABendAndReadablePoints) {
  // Two points make a straight pipe with nothing to cut, which is a failure and not a single
  // piece.
  EXPECT_FALSE(geometry::CutRoutedPipe({At(0, 0, 0), At(1, 0, 0)}, ORNMathPoint()));
  // The bend lies on the first point, so the leg into it has no direction and no tangent point can
  // be placed. The reason gives the position so the bend can be found in the model.
  const auto stacked = geometry::CutRoutedPipe({At(0, 0, 0), At(0, 0, 0, 10), At(5, 0, 0)}, ORNMathPoint());
  ASSERT_FALSE(stacked);
  EXPECT_NE(stacked.Error().reason.find("the bend at (0, 0, 0)"), std::string::npos) << stacked.Error().reason;
}

TEST(PipePieces, ArcLengthStaysANumberWhenRoundingPushesPastTheRadius) {
  // A quarter circle: 150 * pi / 2 = 235.619.
  EXPECT_NEAR(geometry::BendArcLength(150, ORNMathPoint(850, 0, 0), ORNMathPoint(1000, 150, 0)), 235.619449, 1e-6);
  // A chord a hair longer than the diameter: the half-angle's cosine would
  // come out below 0 under the root, and the arc NaN.
  const double arc = geometry::BendArcLength(1.0, ORNMathPoint(0, 0, 0), ORNMathPoint(2.0 + 1e-12, 0, 0));
  EXPECT_FALSE(std::isnan(arc));
  // The overlong chord is treated as a full diameter, which gives half a circle: pi * 1.
  EXPECT_NEAR(arc, ORNPI, 1e-9);
  // With radius 0 the arc is exactly 0, without a division of zero by zero.
  EXPECT_EQ(geometry::BendArcLength(0.0, ORNMathPoint(0, 0, 0), ORNMathPoint(0, 0, 0)), 0.0);
}

}  // namespace
