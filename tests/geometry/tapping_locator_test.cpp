// Tapping locators: which key point a tapping port sits on, compared only
// with the points the record has.
#include "geometry/tapping_locator.h"

#include "geometry_fixture.h"

namespace {

using geometry_test::ExpectPoint;
using geometry_test::GeometryTest;
using geometry_test::kInches;

using TappingLocator = GeometryTest;

TEST_F(TappingLocator, ATappingAtTheOriginIsNoCentreOfARecordWithout) {
  // TAP-1: ends at 50 and 150 mm; tapping T1 at end 2, T2 at the origin.
  geometry::KeyPoints points;
  points.end1 = ORNMathPoint(50, 0, 0);
  points.end2 = ORNMathPoint(150, 0, 0);
  std::optional<geometry::TappingLocation> location;
  ASSERT_EQ(geometry::LocateTappingAtKeyPoints(Part("TAP-1").Get(), CoOrdsScale(), points, location), S_OK);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->kind, geometry::TappingKind::KeyPoint);
  EXPECT_EQ(location->label, "EP2");  // T2 matched nothing and left T1's answer
  ExpectPoint(location->point, 150, 0, 0);
  EXPECT_EQ(location->size, 50.0);  // the part's DN50

  // A record whose centre is at the origin does have a tapping there.
  points.centre1 = ORNMathPoint(0, 0, 0);
  ASSERT_EQ(geometry::LocateTappingAtKeyPoints(Part("TAP-1").Get(), CoOrdsScale(), points, location), S_OK);
  EXPECT_EQ(location->label, "CP");
  points.two_centres = true;
  ASSERT_EQ(geometry::LocateTappingAtKeyPoints(Part("TAP-1").Get(), CoOrdsScale(), points, location), S_OK);
  EXPECT_EQ(location->label, "CP1");
}

TEST_F(TappingLocator, PointsAreInPcfUnitsAndLabelsStay) {
  SetUnits(kInches, kInches);
  geometry::KeyPoints points;
  points.end1 = ORNMathPoint(50 / 25.4, 0, 0);
  points.end2 = ORNMathPoint(150 / 25.4, 0, 0);
  std::optional<geometry::TappingLocation> location;
  ASSERT_EQ(geometry::LocateTappingAtKeyPoints(Part("TAP-1").Get(), CoOrdsScale(), points, location), S_OK);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->label, "EP2");
  ExpectPoint(location->point, 150 / 25.4, 0, 0, 1e-12);
  EXPECT_NEAR(location->size, 50 / 25.4, 1e-12);
}

TEST_F(TappingLocator, EndPointsOfFourWayComponents) {
  std::array<std::optional<ORNMathPoint>, 4> ends{ORNMathPoint(1, 1, 1), ORNMathPoint(2, 2, 2), ORNMathPoint(3, 3, 3),
                                                  ORNMathPoint(0, 0, 0)};
  std::optional<geometry::TappingLocation> location;
  // Only four announced ends make the origin end 4.
  ASSERT_EQ(geometry::LocateTappingAtEndPoints(Part("TAP-1").Get(), CoOrdsScale(), ends, std::nullopt, false, location),
            S_OK);
  EXPECT_FALSE(location);
  ASSERT_EQ(geometry::LocateTappingAtEndPoints(Part("TAP-1").Get(), CoOrdsScale(), ends, std::nullopt, true, location),
            S_OK);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->label, "EP4");
}

TEST_F(TappingLocator, PortFormAcceptsEveryTappingPort) {
  std::optional<geometry::TappingLocation> location;
  ASSERT_EQ(geometry::LocateTappingPorts(Part("TAP-1").Get(), CoOrdsScale(), location), S_OK);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->kind, geometry::TappingKind::Port);
  ExpectPoint(location->point, 0, 0, 0);  // the last one, T2
  EXPECT_TRUE(location->port);
}

TEST_F(TappingLocator, PartsWithoutTappingsAndFailures) {
  std::optional<geometry::TappingLocation> location;
  EXPECT_EQ(geometry::LocateTappingPorts(Part("FL-1").Get(), CoOrdsScale(), location), S_OK);
  EXPECT_FALSE(location);
  EXPECT_EQ(geometry::LocateTappingPorts(nullptr, CoOrdsScale(), location), E_FAIL);
  Faults().FailOperation("ORNIEnsTappingPart::ListTappingPorts");
  EXPECT_EQ(geometry::LocateTappingPorts(Part("TAP-1").Get(), CoOrdsScale(), location), E_FAIL);
}

}  // namespace
