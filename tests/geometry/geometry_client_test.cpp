// The typed client the record writers use: results in PCF units, failures
// that name the operation and reason, the ANGLE number and offset centres.
#include "geometry/geometry_client.h"

#include "geometry_fixture.h"

namespace {

using geometry_test::ExpectPoint;
using geometry_test::GeometryTest;
using geometry_test::kInches;

using GeometryClient = GeometryTest;

// The client returns its outputs as a value, with failure kept apart from "nothing found". The
// one-port cap shows the difference: its result can be read, but found is false.
TEST_F(GeometryClient, EndsAndCentresOfAComponent) {
  SetUnits(kInches, kInches);
  auto ends = Client("FL-1").EndPositionsAndSizes();
  ASSERT_TRUE(ends) << ends.Error().reason;
  ExpectPoint(ends->points[1], 70 / 25.4, 0, 0, 1e-12);
  EXPECT_NEAR(ends->sizes[0], 80 / 25.4, 1e-12);

  auto bend = Client("EL-1").Centre();
  ASSERT_TRUE(bend);
  EXPECT_TRUE(bend->found);
  ExpectPoint(bend->centre, 1152.4 / 25.4, 0, 0, 1e-12);
  EXPECT_FALSE(Client("CAP-1").Centre()->found);

  auto counted = Client("SEVEN-1").EndPositions();
  ASSERT_TRUE(counted);
  // Seven ports remain a success here too, so a caller still has to test the count.
  EXPECT_EQ(counted->count, 0);
}

// The service answers S_OK even when it finds no run and writes nothing; the found flag makes that
// visible. Without it the wye's branch at the origin could pass for a real point.
TEST_F(GeometryClient, BranchesAndBendsTellWhetherTheyFoundTheirRun) {
  auto tee = Client("TEE-1").Branch();
  ASSERT_TRUE(tee);
  EXPECT_TRUE(tee->found);
  ExpectPoint(tee->branch, 0, 0, 100);
  auto wye = Client("Y-1").Branch();
  ASSERT_TRUE(wye);
  EXPECT_FALSE(wye->found);
  ExpectPoint(wye->branch, 0, 0, 0);
  auto bend = Client("FB-2").FabricatedBend();
  ASSERT_TRUE(bend);
  EXPECT_TRUE(bend->found);
  ExpectPoint(bend->centre, 1100, 0, 0);
  // An elbow has no third port to serve as the branch, which counts as not found and not as a
  // failure.
  EXPECT_FALSE(Client("EL-1").TeedBend()->found);  // two ports
  auto returns = Client("RB-1").ReturnCentres();
  ASSERT_TRUE(returns);
  ExpectPoint(returns->centre2, -100, 200, 0);
}

// The ends (0, 0, 0) and (100, 100, 0) have their middle at (50, 50, 0). Dropped onto end 1's axis
// along y it gives (0, 50, 0), and onto end 2's axis along x it gives (50, 100, 0).
TEST_F(GeometryClient, OffsetCentresAreTheMidPointOnEachEndsAxis) {
  auto ends = Client("INST-1").EndPositionsAndAlignments();
  ASSERT_TRUE(ends);
  const auto centres = geometry::OffsetCentres(*ends);
  ExpectPoint(centres[0], 0, 50, 0);
  ExpectPoint(centres[1], 50, 100, 0);
}

// Three outcomes are kept apart: a size, a success without a value for an unset size, and a
// failure for one that cannot be read.
TEST_F(GeometryClient, NominalSizeOfTheComponentOrAPort) {
  auto own = Client("FL-1").NominalSize();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->value(), 80.0);
  auto unset = Client("UNSET-1").NominalSize();
  ASSERT_TRUE(unset);
  EXPECT_FALSE(unset->has_value());
  EXPECT_FALSE(Client("BADSIZE-1").NominalSize());
}

TEST_F(GeometryClient, FailuresSayWhichOperationAndWhy) {
  auto bad = Client("BADSIZE-1").EndPositionsAndSizes();
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.Error().code, E_FAIL);
  // The reason carries the operation's name and the result code in hexadecimal; 0x80004005 is
  // E_FAIL.
  EXPECT_EQ(bad.Error().reason, "GetEndPositionsAndSizes failed (0x80004005)");
  // The service has logged the component under its key.
  EXPECT_NE(Log().find("For : BADSIZE-1]"), std::string::npos);

  // With the interface refused the client cannot be made at all, so the error comes from Of and
  // not from a later operation.
  Faults().RefuseInterface("ORNIL3dISOGenCreateComponent");
  auto none = geometry::ComponentGeometry::Of(Part("FL-1").Get());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Error().code, E_NOINTERFACE);
  EXPECT_NE(none.Error().reason.find("no geometry service"), std::string::npos);
  EXPECT_FALSE(geometry::ComponentGeometry::Of(nullptr));
}

// The angle is the turn from the first leg to the second, not the angle enclosed between them:
// going straight on gives 0, and legs (100, 0, 0) and (100, 100, 0) give 4500. A leg of zero
// length has no direction, so the answer is empty, which is distinct from 0.
TEST(BendAngle, HundredthsOfADegreeAndNoneForAZeroVector) {
  struct Case {
    ORNMathPoint end1, centre, end2;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {{1000, 0, 0}, {1152.4, 0, 0}, {1152.4, 152.4, 0}, 9000},
      {{0, 0, 0}, {100, 0, 0}, {200, 100, 0}, 4500},
      {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, 0},
      {{100, 0, 0}, {100, 0, 0}, {200, 100, 0}, std::nullopt},  // end 1 on the centre
      {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, std::nullopt},      // end 2 on the centre
  };
  for (const Case& c : cases) EXPECT_EQ(geometry::BendAngleHundredths(c.end1, c.centre, c.end2), c.expected);
}

}  // namespace
