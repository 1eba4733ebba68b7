// The component geometry service on the fixture's components: end points and
// sizes in PCF units, bend centres, branches, set-ons, nominal sizes, and the
// failures it reports under its error keys.
#include "geometry/component_geometry.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "geometry_fixture.h"
#include "host/design.h"
#include "host/geometry.h"

namespace {

using geometry_test::ExpectPoint;
using geometry_test::GeometryTest;
using geometry_test::kInches;
using geometry_test::kMillimetres;

// The tests ask fixture components for their geometry through Service(id) and compare the answers
// with coordinates worked out by hand. Two things are shared with the base class: the run units,
// which SetUnits replaces and the service scales its answers by, and the error log, which Log()
// returns as everything written since the test began. Nothing empties that log between calls, so a
// check that it is empty has to come before the first failure that writes to it. Outputs are often
// filled with 9 or 42 beforehand, to tell a value the call wrote from one it left alone.
constexpr double kInch = 25.4;

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive the object; the string
  // literals used here do. A null value removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, because the storage getenv points to may change
    // when the variable is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // Puts the variable back even when an ASSERT leaves the test early, so later tests in the
  // process see the environment they started with.
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable did not exist, which is different from a variable set to an empty
  // string: the first is unset again, the second is written back.
  std::optional<std::string> old_;
};

using ComponentGeometryService = GeometryTest;

// Port 2 states its own size, so its 2 in becomes 2 * 25.4 = 50.8 in millimetres, while port 1
// falls back to the flange's DN80, which is 80 / 25.4 = 3.1496 in inches.
TEST_F(ComponentGeometryService, EndPositionsAndSizesInPcfUnits) {
  struct Case {
    const char* units;
    double co_ords, bore;
    double end2_x, size1, size2;
  };
  // FL-1: ports at 0 and 70 mm; port 1 takes the flange's DN80, port 2 states "2in".
  const Case cases[] = {{"mm", kMillimetres, kMillimetres, 70.0, 80.0, 50.8},
                        {"in", kInches, kInches, 70.0 / kInch, 80.0 / kInch, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    SetUnits(c.co_ords, c.bore);
    ORNPortPoints points;
    ORNPortSizes sizes;
    ASSERT_EQ(Service("FL-1")->GetEndPositionsAndSizes(&points, &sizes), S_OK) << Log();
    ExpectPoint(points[0], 0, 0, 0);
    ExpectPoint(points[1], c.end2_x, 0, 0, 1e-12);
    EXPECT_NEAR(sizes[0], c.size1, 1e-12);
    EXPECT_NEAR(sizes[1], c.size2, 1e-12);
    // The arrays hold six slots whatever the number of ports; those beyond the flange's two ports
    // must read as the origin and size 0.
    for (std::size_t i = 2; i < 6; ++i) {
      ExpectPoint(points[i], 0, 0, 0);
      EXPECT_EQ(sizes[i], 0.0);
    }
  }
  EXPECT_EQ(Log(), "");
}

// Coordinates in inches with bores in millimetres show that the two factors act separately: x =
// 1000 / 25.4 = 39.37, while the size stays 100. The pipe's bend is not reported as an end, so
// slot 2 is the origin.
TEST_F(ComponentGeometryService, RouteGivesItsTwoEndsAndTheComponentSizeTwice) {
  SetUnits(kInches, kMillimetres);
  ORNPortPoints points;
  ORNPortSizes sizes;
  ASSERT_EQ(Service("PIPE-BENT")->GetEndPositionsAndSizes(&points, &sizes), S_OK) << Log();
  ExpectPoint(points[0], 0, 0, 0);
  ExpectPoint(points[1], 1000 / kInch, 800 / kInch, 0, 1e-12);
  EXPECT_EQ(sizes[0], 100.0);
  EXPECT_EQ(sizes[1], 100.0);
  ExpectPoint(points[2], 0, 0, 0);
}

// A factor of 0 multiplies the 70 mm of port 2 down to 0, yet the call succeeds and still counts
// two ends. S_OK therefore does not show that the units were set.
TEST_F(ComponentGeometryService, BeforeTheUnitSetUpEveryPointIsTheOrigin) {
  SetUnits(0, 0);
  ORNPortPoints points;
  int count = 0;
  ASSERT_EQ(Service("FL-1")->GetEndPositions(&points, &count), S_OK);
  EXPECT_EQ(count, 2);
  ExpectPoint(points[1], 0, 0, 0);
}

// Seven ports do not fit the six slots. The operation succeeds with a count of 0 and overwrites
// the 9s with origins, so callers must look at the count and not only at the result code.
TEST_F(ComponentGeometryService, SevenPortsAreMoreThanTheOperationsTake) {
  ORNPortPoints points;
  points.fill(ORNMathPoint(9, 9, 9));
  int count = 9;
  ASSERT_EQ(Service("SEVEN-1")->GetEndPositions(&points, &count), S_OK);
  EXPECT_EQ(count, 0);
  for (const auto& p : points) ExpectPoint(p, 0, 0, 0);
  ORNPortSizes sizes;
  ASSERT_EQ(Service("SEVEN-1")->GetEndPositionsAndSizes(&points, &sizes), S_OK);
  for (double s : sizes) EXPECT_EQ(s, 0.0);
}

// An alignment is given per end and the two need not be opposite: here end 1 points along -y and
// end 2 along +x. Slots without a port hold a default direction.
TEST_F(ComponentGeometryService, AlignmentsOfAnOffsetComponent) {
  ORNPortPoints points;
  ORNPortSizes sizes;
  ORNPortDirections alignments;
  ASSERT_EQ(Service("INST-1")->GetEndPositionsAndAlignments(&points, &sizes, &alignments), S_OK) << Log();
  ExpectPoint(points[1], 100, 100, 0);
  EXPECT_EQ(sizes[0], 50.0);  // "50mm" maps to 50 and keeps its unit
  EXPECT_EQ(alignments[0], *ORNMathDirection::FromVector(0, -1, 0));
  EXPECT_EQ(alignments[1], *ORNMathDirection::FromVector(1, 0, 0));  // the direction
  EXPECT_EQ(alignments[2], ORNMathDirection());
}

TEST_F(ComponentGeometryService, BendCentreWhereThePortAxesMeet) {
  struct Case {
    double co_ords;
    double scale;
  };
  for (const Case& c : {Case{kMillimetres, 1.0}, Case{kInches, 1.0 / kInch}}) {
    SetUnits(c.co_ords, kMillimetres);
    ORNPortPoints points;
    std::array<ORNMathPoint, 2> centres;
    ASSERT_EQ(Service("EL-1")->GetCentrePoints(1, &points, &centres), S_OK) << Log();
    ExpectPoint(points[0], 1000 * c.scale, 0, 0, 1e-9);
    ExpectPoint(points[1], 1152.4 * c.scale, 152.4 * c.scale, 0, 1e-9);
    ExpectPoint(centres[0], 1152.4 * c.scale, 0, 0, 1e-9);
  }
}

// With WKB_RGT_IN set to 1 the same ports that fail otherwise give S_OK and a centre on port 1, so
// that result is a placeholder and not a real bend centre.
TEST_F(ComponentGeometryService, ParallelPortsHaveNoBendCentreUnlessARegressionRunAsks) {
  ORNPortPoints points;
  std::array<ORNMathPoint, 2> centres{ORNMathPoint(9, 9, 9), ORNMathPoint(9, 9, 9)};
  {
    // Clears the variable in a block of its own, so the failure is tested even if the caller's
    // environment sets it, and the old state is back before the second guard saves it.
    ScopedEnv env("WKB_RGT_IN", nullptr);
    EXPECT_EQ(Service("RB-1")->GetCentrePoints(1, &points, &centres), E_FAIL);
    EXPECT_NE(Log().find("[The bend centre could not be computed from the ports. For : RB-1 (the axes of its ports 1 and 2 do not "
                       "meet, so it has no bend centre)]"), std::string::npos)
        << Log();
  }
  ScopedEnv env("WKB_RGT_IN", "1");
  ASSERT_EQ(Service("RB-1")->GetCentrePoints(1, &points, &centres), S_OK);
  ExpectPoint(centres[0], 0, 0, 0);  // the parameter left at 0: port 1
}

// Mode 2 takes half the distance between the ends as the radius: the ends are 200 apart, so each
// centre lies 100 behind its own end, at x = -100.
TEST_F(ComponentGeometryService, ReturnBendCentresAreHalfTheSpanBehindTheEnds) {
  ORNPortPoints points;
  std::array<ORNMathPoint, 2> centres;
  ASSERT_EQ(Service("RB-1")->GetCentrePoints(2, &points, &centres), S_OK) << Log();
  ExpectPoint(centres[0], -100, 0, 0);
  ExpectPoint(centres[1], -100, 200, 0);
  // Ports that are not parallel cannot make a return bend.
  EXPECT_EQ(Service("EL-1")->GetCentrePoints(2, &points, &centres), E_FAIL);
}

// Mode 0 is refused, but mode 3 returns S_OK and leaves the points untouched. The same holds for
// the centre of a component with one port, so a caller must preset the outputs if it needs to know
// whether they were computed.
TEST_F(ComponentGeometryService, CentreModesOutsideOneAndTwo) {
  ORNPortPoints points;
  points.fill(ORNMathPoint(9, 9, 9));
  std::array<ORNMathPoint, 2> centres;
  EXPECT_EQ(Service("EL-1")->GetCentrePoints(0, &points, &centres), E_INVALIDARG);
  EXPECT_EQ(Service("EL-1")->GetCentrePoints(3, &points, &centres), S_OK);
  ExpectPoint(points[0], 9, 9, 9);
  // One port: nothing to compute.
  centres[0] = ORNMathPoint(9, 9, 9);
  EXPECT_EQ(Service("CAP-1")->GetCentrePoints(1, &points, &centres), S_OK);
  ExpectPoint(centres[0], 9, 9, 9);
  EXPECT_EQ(Log(), "");
}

// Ports at x = -100 and x = 100 face away from each other and form the run; the remaining port at
// z = 100 is the branch, and its direction is +z.
TEST_F(ComponentGeometryService, BranchIsThePortLeftByTheFirstOppositePair) {
  std::array<ORNMathPoint, 2> ends;
  ORNMathPoint branch;
  ORNBranchSizes sizes;
  ORNMathDirection direction;
  ASSERT_EQ(Service("TEE-1")->GetBranchGeometry(&ends, &branch, &sizes, &direction), S_OK) << Log();
  ExpectPoint(ends[0], -100, 0, 0);
  ExpectPoint(ends[1], 100, 0, 0);
  ExpectPoint(branch, 0, 0, 100);
  EXPECT_EQ(sizes, (ORNBranchSizes{100, 80, 50}));
  EXPECT_EQ(direction, *ORNMathDirection::FromVector(0, 0, 1));

  // No opposite pair: success and the outputs as they were.
  branch = ORNMathPoint(9, 9, 9);
  // The 7s and the 9s must survive the call, as S_OK alone does not say that a branch was found.
  sizes = {7, 7, 7};
  ASSERT_EQ(Service("Y-1")->GetBranchGeometry(&ends, &branch, &sizes, &direction), S_OK);
  ExpectPoint(branch, 9, 9, 9);
  EXPECT_EQ(sizes, (ORNBranchSizes{7, 7, 7}));
}

// In FB-2 port 1 is at x = 1000 and its axis runs backwards, so t13 = -100 puts a centre at x =
// 1100 and t12 = -152.4 one at x = 1152.4. The fabricated bend takes the nearer centre, which
// makes port 3 the run's end; the teed bend takes the farther one and port 2.
TEST_F(ComponentGeometryService, BendsWithABranchChooseTheirRun) {
  struct Case {
    const char* part;
    bool teed;
    double end2[3], branch[3], centre[3];
  };
  const Case cases[] = {
      // Only ports 1 and 2 meet: both choose them.
      {"FB-1", false, {1152.4, 152.4, 0}, {1100, 60, 50}, {1152.4, 0, 0}},
      {"FB-1", true, {1152.4, 152.4, 0}, {1100, 60, 50}, {1152.4, 0, 0}},
      // Both pairs meet, port 2's axis further back along port 1's (t12 = -152.4 < t13 = -100).
      {"FB-2", false, {1100, 0, 50}, {1152.4, 152.4, 0}, {1100, 0, 0}},
      {"FB-2", true, {1152.4, 152.4, 0}, {1100, 0, 50}, {1152.4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + (c.teed ? " teed" : " fabricated"));
    std::array<ORNMathPoint, 2> ends;
    ORNMathPoint centre, branch;
    ORNBranchSizes sizes;
    auto service = Service(c.part);
    const HRESULT hr = c.teed ? service->GetTeedBendGeometry(&ends, &centre, &branch, &sizes)
                              : service->GetFabricatedBendGeometry(&ends, &centre, &branch, &sizes);
    ASSERT_EQ(hr, S_OK) << Log();
    ExpectPoint(ends[0], 1000, 0, 0);
    ExpectPoint(ends[1], c.end2[0], c.end2[1], c.end2[2]);
    ExpectPoint(branch, c.branch[0], c.branch[1], c.branch[2]);
    ExpectPoint(centre, c.centre[0], c.centre[1], c.centre[2]);
    // For the fabricated FB-2 the branch is port 2, so the third size, 50, belongs to the run's
    // end there and not to the branch.
    EXPECT_EQ(sizes, (ORNBranchSizes{100, 100, 50}));  // port order whatever the choice
  }
  // Axes that meet nowhere.
  std::array<ORNMathPoint, 2> ends;
  ORNMathPoint centre, branch;
  ORNBranchSizes sizes;
  EXPECT_EQ(Service("SKEW-1")->GetTeedBendGeometry(&ends, &centre, &branch, &sizes), E_FAIL);
  EXPECT_NE(Log().find("[The geometry of the fabricated or teed bend could not be computed. For : SKEW-1 (the axis of its port 1 "
                       "meets neither port 2's nor port 3's, so it has no bend centre)]"),
            std::string::npos)
      << Log();
}

// The connection point (200, 30, 60) is dropped at right angles onto the header and lands at (200,
// 0, 0). The two sizes stay apart: 50 for the branch, 100 for the route.
TEST_F(ComponentGeometryService, SetOnBranchProjectsOntoTheRoute) {
  auto stub = Part("STUB-1");
  ORNPtr<ORNBaseUnknown> connection;
  ASSERT_EQ(Query<ORNIL3dRoute>(stub)->GetRoutePoint(1, connection.Put()), S_OK);
  auto header = Part("PIPE-STRAIGHT");
  ORNMathPoint at, on_route;
  double branch_size = 0, route_size = 0;
  ORNPtr<ORNBaseUnknown> object;
  ASSERT_EQ(Service("STUB-1")->GetSetOnBranchGeometry(header.Get(), connection.Get(), &at, &on_route, &branch_size,
                                                      &route_size, object.Put()),
            S_OK)
      << Log();
  ExpectPoint(at, 200, 30, 60);
  ExpectPoint(on_route, 200, 0, 0);
  EXPECT_EQ(branch_size, 50.0);
  EXPECT_EQ(route_size, 100.0);
  // The object output stays null even on success, so callers must test it before use.
  EXPECT_FALSE(object);
  // Without a route or point: a failure, and nothing logged.
  EXPECT_EQ(Service("STUB-1")->GetSetOnBranchGeometry(nullptr, connection.Get(), &at, &on_route, &branch_size,
                                                      &route_size, object.Put()),
            E_FAIL);
  EXPECT_EQ(Log(), "");
}

TEST_F(ComponentGeometryService, NominalSizes) {
  auto service = Service("FL-1");
  double size = 42;
  EXPECT_EQ(service->GetNominalSize(Part("FL-1"), &size), S_OK);
  EXPECT_EQ(size, 80.0);
  // Only the bore factor changes the nominal size: 80 mm / 25.4 = 3.1496 in.
  SetUnits(kMillimetres, kInches);
  EXPECT_EQ(service->GetNominalSize(Part("FL-1"), &size), S_OK);
  EXPECT_NEAR(size, 3.1496062992125986, 1e-12);
  // "<Unset>" in any case leaves the caller's value.
  size = 42;
  EXPECT_EQ(service->GetNominalSize(Part("UNSET-1"), &size), S_OK);
  EXPECT_EQ(size, 42.0);
  // A null part fails without a log entry, unlike a size missing from the mapping table.
  EXPECT_EQ(service->GetNominalSize(nullptr, &size), E_FAIL);
  EXPECT_EQ(Log(), "");
  // The entry names FL-1, the component whose service was asked, although the size that failed is
  // that of BADSIZE-1.
  EXPECT_EQ(service->GetNominalSize(Part("BADSIZE-1"), &size), E_FAIL);
  EXPECT_NE(Log().find("[The nominal size could not be read. For : FL-1 (its nominal size \"DN999\" has no row in "
                       "ISONominalSizeMapping)]"),
            std::string::npos)
      << Log();
}

// One failure is logged twice, first by the size lookup with its reason and then by the operation
// that needed the size. The exact comparison also fixes the order and the line breaks.
TEST_F(ComponentGeometryService, AFailingSizeFailsTheOperationWithTwoEntries) {
  ORNPortPoints points;
  ORNPortSizes sizes;
  EXPECT_EQ(Service("BADSIZE-1")->GetEndPositionsAndSizes(&points, &sizes), E_FAIL);
  EXPECT_EQ(Log(),
            "\n[The nominal size could not be read. For : BADSIZE-1 (its nominal size \"DN999\" has no row in "
            "ISONominalSizeMapping)]\n"
            "\n[The end positions of the component could not be computed. For : BADSIZE-1]\n");
  // What was written before the failure stays.
  ExpectPoint(points[0], 0, 0, 0);
}

// Each fault is made in a different host call, but the entry carries the message of the operation
// the caller asked for. No reason follows the part's name, unlike the failures found in the
// geometry itself.
TEST_F(ComponentGeometryService, HostFailuresAreLoggedUnderTheOperationsKey) {
  struct Case {
    const char* operation;
    const char* part;
    const char* message;
  };
  const Case cases[] = {
      {"ORNIL3dRoute::GetNumberOfPoints", "PIPE-BENT", "The end positions of the component could not be computed."},
      {"ORNIEnsPorts::ListPorts", "FL-1", "The end positions of the component could not be computed."},
      {"ORNL3dPortDataEnsPort::GetPortPosition", "FL-1", "The end positions of the component could not be computed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Faults().Clear();
    Faults().FailOperation(c.operation);
    ORNPortPoints points;
    ORNPortSizes sizes;
    EXPECT_EQ(Service(c.part)->GetEndPositionsAndSizes(&points, &sizes), E_FAIL);
    EXPECT_NE(Log().find(std::string("[") + c.message + " For : " + c.part + "]"), std::string::npos) << Log();
  }
  Faults().Clear();
  // Reading a port's direction matters only where axes are needed, so this fault is tried on the
  // bend centre and shows up under that operation's message.
  Faults().FailOperation("ORNIL3dPort::GetDirection");
  ORNPortPoints points;
  std::array<ORNMathPoint, 2> centres;
  EXPECT_EQ(Service("EL-1")->GetCentrePoints(1, &points, &centres), E_FAIL);
  EXPECT_NE(Log().find("[The bend centre could not be computed from the ports. For : EL-1]"), std::string::npos);
}

TEST_F(ComponentGeometryService, ReservedOperationsAnswerTheirFixedCodes) {
  auto s = Service("FL-1");
  EXPECT_EQ(s->ReservedGeometryOperation1(), S_OK);
  EXPECT_EQ(s->ReservedGeometryOperation2(), E_FAIL);
  EXPECT_EQ(s->ReservedGeometryOperation3(), E_FAIL);
  EXPECT_EQ(s->ReservedGeometryOperation4(), E_FAIL);
  EXPECT_EQ(s->ReservedGeometryOperation5(), E_FAIL);
  EXPECT_EQ(s->ReservedGeometryOperation6(), E_NOTIMPL);
  EXPECT_EQ(s->ReservedGeometryOperation7(), E_NOTIMPL);
}

// Queries for other interfaces must reach the component itself, hence the comparison of pointers.
// An interface the component lacks stays unavailable through the service too.
TEST_F(ComponentGeometryService, OtherInterfacesOfTheServiceAreTheComponents) {
  auto part = Part("FL-1");
  auto service = Service("FL-1");
  EXPECT_EQ(Query<ORNIEnsPorts>(service).Get(), Query<ORNIEnsPorts>(part).Get());
  EXPECT_EQ(Query<ORNIEnsObject>(service).Get(), Query<ORNIEnsObject>(part).Get());
  EXPECT_EQ(Query<ORNIPLMNavOccurrence>(service).Get(), Query<ORNIPLMNavOccurrence>(part).Get());
  EXPECT_FALSE(Query<ORNIL3dRoute>(service));  // a flange is no route
  EXPECT_TRUE(Query<ORNIL3dRoute>(Service("PIPE-BENT")));
}

// The codes differ by operation when there is no component: the first two give E_INVALIDARG, the
// other two E_FAIL. A null count gives E_INVALIDARG even with a component.
TEST_F(ComponentGeometryService, WithoutAComponentNothingIsComputedOrLogged) {
  auto orphan = MakeObject<ORNL3dISOGenCreateComponent>(nullptr);
  ORNPortPoints points;
  ORNPortSizes sizes;
  ORNPortDirections alignments;
  int count = 0;
  EXPECT_EQ(orphan->GetEndPositions(&points, &count), E_INVALIDARG);
  EXPECT_EQ(orphan->GetEndPositionsAndAlignments(&points, &sizes, &alignments), E_INVALIDARG);
  EXPECT_EQ(orphan->GetEndPositionsAndSizes(&points, &sizes), E_FAIL);
  std::array<ORNMathPoint, 2> centres;
  EXPECT_EQ(orphan->GetCentrePoints(1, &points, &centres), E_FAIL);
  EXPECT_EQ(Service("FL-1")->GetEndPositions(&points, nullptr), E_INVALIDARG);
  EXPECT_EQ(Log(), "");
}

}  // namespace
