// The demo plant's components as the record writers will see them: points
// worked out by hand from examples/demo-plant/model.json.
#include <gtest/gtest.h>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "geometry/geometry_client.h"
#include "geometry/route_points.h"
#include "output/run_units.h"

namespace {

// Runs the geometry client on real demo components and checks the points against hand-worked
// millimetre values. SetUp opens the session and sets the run units before a test makes a client,
// since parts are looked up in the session's model and results are scaled by those units. The
// units live outside the fixture, so the earlier ones are saved and put back. Results carry either
// a value or an error, and the tests check which before reading them.
class DemoGeometry : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_SOURCE_DIR "/examples/demo-plant", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
    ASSERT_TRUE(session_);
    saved_ = pcf::LatestRunUnits();
    pcf::LatestRunUnits().co_ords_factor = 1000.0;  // the demo's "mm"
    pcf::LatestRunUnits().bore_factor = 1000.0;
  }
  void TearDown() override {
    pcf::LatestRunUnits() = saved_;
    session_.reset();
  }
  geometry::ComponentGeometry Client(const char* id) {
    auto made = geometry::ComponentGeometry::Of(session_->GetModel().FindObject(id).Get());
    EXPECT_TRUE(made) << id;
    return made.Value();
  }

  std::unique_ptr<filehost::Session> session_;
  pcf::RunUnits saved_;
};

// The tolerance covers rounding, as decimals such as 1152.4 have no exact binary form.
void ExpectPoint(const ORNMathPoint& p, double x, double y, double z) {
  EXPECT_NEAR(p.x(), x, 1e-9);
  EXPECT_NEAR(p.y(), y, 1e-9);
  EXPECT_NEAR(p.z(), z, 1e-9);
}

// Seen from the centre the ends lie at (-152.4, 0) and (0, 152.4), which are at right angles: 90
// degrees, or 9000 hundredths.
TEST_F(DemoGeometry, ElbowCentreAndAngle) {
  auto bend = Client("EL-1001-01").Centre();
  ASSERT_TRUE(bend) << bend.Error().reason;
  ASSERT_TRUE(bend->found);
  ExpectPoint(bend->end1, 1000, 0, 0);
  ExpectPoint(bend->end2, 1152.4, 152.4, 0);
  ExpectPoint(bend->centre, 1152.4, 0, 0);
  EXPECT_EQ(geometry::BendAngleHundredths(bend->end1, bend->centre, bend->end2), 9000);
}

// The branch leaves the middle of the run, y = (800 + 1009.6) / 2 = 904.8, and ends 95.3 above it.
TEST_F(DemoGeometry, TeeRunAndBranch) {
  auto tee = Client("TEE-1001-01").Branch();
  ASSERT_TRUE(tee) << tee.Error().reason;
  ASSERT_TRUE(tee->found);
  ExpectPoint(tee->ends[0], 1152.4, 800, 0);
  ExpectPoint(tee->ends[1], 1152.4, 1009.6, 0);
  ExpectPoint(tee->branch, 1152.4, 904.8, 95.3);
  EXPECT_EQ(tee->sizes, (ORNBranchSizes{100, 100, 50}));
}

TEST_F(DemoGeometry, ValveReducerAndPipeEnds) {
  auto valve = Client("VLV-1001-01").EndPositionsAndSizes();
  ASSERT_TRUE(valve) << valve.Error().reason;
  ExpectPoint(valve->points[0], 1152.4, 1674.5, 0);
  ExpectPoint(valve->points[1], 1152.4, 1877.7, 0);
  // The midpoint follows from the two ends: (1674.5 + 1877.7) / 2 = 1776.1.
  ExpectPoint(ORNMathPoint::MidPoint(valve->points[0], valve->points[1]), 1152.4, 1776.1, 0);
  EXPECT_EQ(valve->sizes[0], 80.0);
  EXPECT_EQ(valve->sizes[1], 80.0);

  auto reducer = Client("RED-1001-01").EndPositionsAndSizes();
  ASSERT_TRUE(reducer);
  // A reducer shows that sizes are taken per port, 100 and 80, and not once for the component.
  EXPECT_EQ(reducer->sizes[0], 100.0);
  EXPECT_EQ(reducer->sizes[1], 80.0);

  // The pipe's support point lies on its straight run: no bend.
  auto pipe = Client("PIPE-1001-02").EndPositionsAndSizes();
  ASSERT_TRUE(pipe);
  ExpectPoint(pipe->points[0], 1152.4, 152.4, 0);
  ExpectPoint(pipe->points[1], 1152.4, 800, 0);
  EXPECT_EQ(pipe->sizes[1], 100.0);
  // A route without bends is a success with an empty list, not a failure.
  std::vector<geometry::RouteBendPoint> bends;
  EXPECT_EQ(geometry::CollectRouteBendPoints(session_->GetModel().FindObject("PIPE-1001-02").Get(),
                                             pcf::LatestRunUnits().CoOrdsScale(), bends),
            S_OK);
  EXPECT_TRUE(bends.empty());
}

}  // namespace
