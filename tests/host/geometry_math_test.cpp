// The host's geometry values: directions that are never zero, angles that
// are never NaN, line meetings, and the "Length" magnitude.
#include <gtest/gtest.h>

#include <cmath>

#include "host/geometry_math.h"
#include "host/magnitude.h"

namespace {

// A direction has unit length, so it cannot be made from a vector without a usable length. Zero
// and NaN input both come back as an empty optional, which the caller must test before
// dereferencing.
TEST(MathDirection, ZeroVectorHasNoDirection) {
  EXPECT_FALSE(ORNMathDirection::FromVector(0, 0, 0));
  EXPECT_FALSE(ORNMathDirection::FromVector(NAN, 0, 0));
  // (0, 3, 4) has length 5, so the stored components are 3/5 = 0.6 and 4/5 = 0.8.
  const auto d = ORNMathDirection::FromVector(0, 3, 4);
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->y(), 0.6);
  EXPECT_DOUBLE_EQ(d->z(), 0.8);
  EXPECT_EQ(ORNMathDirection().x(), 1.0);  // the default is the x axis
}

TEST(MathVector, AngleOfAZeroVectorIsAbsent) {
  // The vector is zero once as the object and once as the argument: an angle needs both lengths,
  // so either one makes it absent.
  EXPECT_FALSE(ORNMathVector(0, 0, 0).GetAngleTo({1, 0, 0}));
  EXPECT_FALSE(ORNMathVector(1, 0, 0).GetAngleTo({0, 0, 0}));
  struct Case {
    ORNMathVector a, b;
    double degrees;
  };
  // Length plays no part, as (2, 0, 0) against (5, 0, 0) gives 0, and opposite vectors give 180.
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}, 90}, Case{{1, 0, 0}, {1, 1, 0}, 45}, Case{{1, 0, 0}, {-1, 0, 0}, 180},
                        Case{{2, 0, 0}, {5, 0, 0}, 0}}) {
    const auto angle = c.a.GetAngleTo(c.b);
    ASSERT_TRUE(angle);
    EXPECT_NEAR(*angle * 180 / ORNPI, c.degrees, 1e-12);
  }
}

TEST(MathLine, MeetingOfTwoLines) {
  // The elbow of the demo: (1000, 0, 0) along -x and (1152.4, 152.4, 0) along +y meet at (1152.4, 0, 0).
  const ORNMathLine a({1000, 0, 0}, *ORNMathDirection::FromVector(-1, 0, 0));
  // Both lines point away from the meeting, so it lies at a negative parameter on each: -152.4 on
  // `a` (1000 + 152.4 along x) and -152.4 on `b` (152.4 down to y = 0). The bounds passed to
  // Intersect must therefore reach below zero.
  const ORNMathLine b({1152.4, 152.4, 0}, *ORNMathDirection::FromVector(0, 1, 0));
  double ta = 0, tb = 0;
  ASSERT_EQ(a.Intersect(b, -100000, 100000, 1e-6, ta, tb), ORNMathLine::Meeting::One);
  const ORNMathPoint c = a.EvalPoint(ta);
  EXPECT_NEAR(c.x(), 1152.4, 1e-9);
  EXPECT_NEAR(c.y(), 0, 1e-9);
  // Parallel lines: apart they never meet, on top of each other they meet everywhere.
  const ORNMathLine c1({0, 10, 0}, *ORNMathDirection::FromVector(-1, 0, 0));
  const ORNMathLine c2({5, 0, 0}, *ORNMathDirection::FromVector(1, 0, 0));
  // `c1` runs 10 beside `a`. `c2` lies on the same axis but points the other way, which still
  // counts as the same line.
  EXPECT_EQ(a.Intersect(c1, -100000, 100000, 1e-6, ta, tb), ORNMathLine::Meeting::None);
  EXPECT_EQ(a.Intersect(c2, -100000, 100000, 1e-6, ta, tb), ORNMathLine::Meeting::Many);
  // Skew lines and meetings beyond the bounds are no meeting.
  const ORNMathLine skew({0, 0, 5}, *ORNMathDirection::FromVector(0, 1, 0));
  // `skew` crosses above the origin at z = 5, far more than the 1e-6 tolerance.
  EXPECT_EQ(a.Intersect(skew, -100000, 100000, 1e-6, ta, tb), ORNMathLine::Meeting::None);
  // The same two lines as above, but -152.4 lies outside -100 to 100.
  EXPECT_EQ(a.Intersect(b, -100, 100, 1e-6, ta, tb), ORNMathLine::Meeting::None);
  EXPECT_NEAR(a.Project({500, 30, 0}).y(), 0, 1e-12);
}

TEST(MathServices, TolerancesAreExplicit) {
  // Opposite directions count as parallel. The slope here is 0.0001 / 2 = 0.00005, below 0.001,
  // while the next case has 0.01. A zero vector is parallel to nothing.
  EXPECT_TRUE(ORNL3dMathServices::CheckIfVectorsAreParallel({1, 0, 0}, {-2, 0.0001, 0}, 0.001));
  EXPECT_FALSE(ORNL3dMathServices::CheckIfVectorsAreParallel({1, 0, 0}, {1, 0.01, 0}, 0.001));
  EXPECT_FALSE(ORNL3dMathServices::CheckIfVectorsAreParallel({0, 0, 0}, {1, 0, 0}, 0.001));
  EXPECT_TRUE(ORNL3dMathServices::CheckIfPointsAreSame({0, 0, 0}, {0.0005, 0, 0}, 0.001));
  EXPECT_FALSE(ORNL3dMathServices::CheckIfPointsAreSame({0, 0, 0}, {0.002, 0, 0}, 0.001));
}

TEST(LengthMagnitude, TextsWithUnitsInMetres) {
  const ORNParmMagnitude* length = ORNParmDictionary::FindMagnitude("Length");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(ORNParmDictionary::FindMagnitude("Mass"), nullptr);
  struct Case {
    const char* text;
    double metres;
  };
  // A bare number is read as millimetres, and blanks before the number or the unit are skipped: "
  // 2 in" is 2 x 0.0254 = 0.0508.
  for (const Case& c : {Case{"50mm", 0.05}, Case{"50", 0.05}, Case{" 2 in", 0.0508}, Case{"1.5cm", 0.015},
                        Case{"0.1m", 0.1}, Case{"1ft", 0.3048}}) {
    double v = -1;
    EXPECT_EQ(length->ValuateFromString(c.text, v), S_OK) << c.text;
    EXPECT_NEAR(v, c.metres, 1e-15) << c.text;
  }
  for (const char* bad : {"", "mm", "DN50", "50 furlongs", "5,0mm"}) {
    // The -1 shows that a refused text leaves the caller's value untouched.
    double v = -1;
    EXPECT_EQ(length->ValuateFromString(bad, v), E_FAIL) << bad;
    EXPECT_EQ(v, -1) << bad;
  }
}

}  // namespace
