// The geometry of model.json parts as the component geometry reads it:
// ports of their own type falling back to their part, route extremities,
// port frames, bend radii, placements, reference axes and specifications.
#include <gtest/gtest.h>

#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/branches.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/unknown.h"

namespace {

// Opens fixture models in a session and asks the host interfaces and services for the geometry of
// their parts. A test finds a part by id, queries an interface from it, lists its ports and passes
// part and port on to the port data or service calls. Most tests share one fixture class whose
// session is opened anew for each test; the last two open the demo plant themselves. Expected
// values come from the model files, or from the defaults that apply where a file leaves a field
// out.
std::string Render(const filehost::LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

// A session per test keeps injected faults and held port objects from reaching the next test.
class ModelGeometry : public testing::Test {
 protected:
  // A fatal assertion here makes the framework skip the test body, so tests may use session_
  // without checking it.
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/model/geometry", errors);
    ASSERT_TRUE(session_) << Render(errors);
  }
  void TearDown() override { session_.reset(); }

  ORNPtr<ORNBaseUnknown> Part(const char* id) { return session_->GetModel().FindObject(id); }

  // Lists a part's ports, numbered from 1 in At1. A failure is recorded but does not stop the
  // caller, which then gets the list as it stands, so tests assert the size before they index into
  // it.
  ORNListValORNBaseUnknown_var Ports(const char* id) {
    ORNListValORNBaseUnknown_var ports;
    auto listed = Query<ORNIEnsPorts>(Part(id));
    EXPECT_TRUE(listed) << id;
    if (listed) {
      EXPECT_EQ(listed->ListPorts("ORNPart", &ports), S_OK);
    }
    return ports;
  }

  std::unique_ptr<filehost::Session> session_;
};

// Gives the attribute's text, or a marker in angle brackets: one for a port that has no attribute
// interface, another for an attribute that is not there. Tables of cases can then expect absence
// as an ordinary string.
std::string Attr(ORNBaseUnknown* port, const char* name) {
  auto attributes = Query<ORNIEnsAttribute>(port);
  if (!attributes) return "<no attributes>";
  ORNPtr<ORNICkeParm> parm;
  if (FAILED(attributes->GetAttributeParm(name, parm.Put())) || !parm) return "<absent>";
  return parm->GetValueText().Utf8();
}

// The port's name, or a marker when the object is no port, so that a mismatch shows up in the
// comparison and not as a null access.
std::string Name(ORNBaseUnknown* port) {
  auto p = Query<ORNIEnsPort>(port);
  ORNUnicodeString name;
  if (!p || FAILED(p->GetPortName(&name))) return "<no port>";
  return name.Utf8();
}

// The point starts at (-1, -1, -1), so a call that leaves it unset does not pass for a port at the
// origin.
ORNMathPoint Position(ORNBaseUnknown* part, ORNBaseUnknown* port) {
  ORNMathPoint p(-1, -1, -1);
  auto occurrence = Query<ORNIPLMNavOccurrence>(part);
  ORNL3dPortDataEnsPort data(occurrence.Get(), port);
  EXPECT_EQ(data.GetPortPosition(p, occurrence.Get(), 0), S_OK);
  return p;
}

void ExpectPoint(const ORNMathPoint& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.x(), x);
  EXPECT_DOUBLE_EQ(p.y(), y);
  EXPECT_DOUBLE_EQ(p.z(), z);
}

// An absolute tolerance, because components are often 0: a comparison in units of the last place
// would reject a rounding residue such as 1e-17.
void ExpectDirection(const ORNMathDirection& d, double x, double y, double z) {
  EXPECT_NEAR(d.x(), x, 1e-12);
  EXPECT_NEAR(d.y(), y, 1e-12);
  EXPECT_NEAR(d.z(), z, 1e-12);
}

TEST_F(ModelGeometry, PortsAreObjectsOfTheirOwnType) {
  auto ports = Ports("FL-1");
  ASSERT_EQ(ports.Size(), 2);
  auto object = Query<ORNIEnsObject>(ports.At1(1));
  ASSERT_TRUE(object);
  ORNUnicodeString type;
  EXPECT_EQ(object->GetTypeName(&type), S_OK);
  EXPECT_EQ(type.Utf8(), "ORNPort");
  EXPECT_TRUE(Query<ORNIPLMPort>(ports.At1(1)));
  EXPECT_TRUE(Query<ORNIL3dPort>(ports.At1(1)));
  ORNPtr<ORNBaseUnknown> owner;
  ASSERT_EQ(Query<ORNIEnsPort>(ports.At1(1))->GetOwner(owner.Put()), S_OK);
  // Compares object identity: the owner handed out is the very object the model finds by id.
  EXPECT_EQ(owner, Part("FL-1"));
}

TEST_F(ModelGeometry, APortHeldIsHandedOutAgainAndALaterOneIsNew) {
  // Taken before the first listing, so that the ports made below can be seen to disappear again.
  const std::size_t before = orn::LiveObjectCount();
  auto first = Ports("FL-1");
  ASSERT_EQ(first.Size(), 2);
  // The count with both flange ports alive; a second listing must not raise it.
  const std::size_t held = orn::LiveObjectCount();
  // Listed again while held: the same objects, and none made.
  auto again = Ports("FL-1");
  ASSERT_EQ(again.Size(), 2);
  EXPECT_EQ(again.At1(1).Get(), first.At1(1).Get());
  EXPECT_EQ(again.At1(2).Get(), first.At1(2).Get());
  EXPECT_NE(again.At1(1).Get(), again.At1(2).Get());
  EXPECT_EQ(orn::LiveObjectCount(), held);
  // The port it connects to is the one its part lists.
  auto valve = Ports("VLV-1");
  ASSERT_EQ(valve.Size(), 2);
  ORNPtr<ORNBaseUnknown> connected;
  ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectedPort(first.At1(1).Get(), connected), S_OK);
  // The same address as in the valve's own list: a port reached through a connection and one
  // reached by listing are one object while it is held.
  EXPECT_EQ(connected.Get(), valve.At1(2).Get());
  // Every handle has to go before the count is compared, the connected port included, since a
  // single one left would keep its port alive.
  connected.Reset();
  valve = ORNListValORNBaseUnknown_var();
  first = ORNListValORNBaseUnknown_var();
  again = ORNListValORNBaseUnknown_var();
  EXPECT_EQ(orn::LiveObjectCount(), before);
  // Released, a port is made anew, and still the port of its part.
  auto later = Ports("FL-1");
  ASSERT_EQ(later.Size(), 2);
  // Compared by name, because a fresh object may be given the address of a released one and an
  // address would prove nothing.
  EXPECT_EQ(Name(later.At1(1).Get()), Name(Ports("FL-1").At1(1).Get()));
}

TEST_F(ModelGeometry, RoutedPartWithoutPortsHasItsRouteEnds) {
  auto pipe = Part("PIPE-1");
  auto ports = Ports("PIPE-1");
  ASSERT_EQ(ports.Size(), 2);
  EXPECT_EQ(Name(ports.At1(1).Get()), "1");
  EXPECT_EQ(Name(ports.At1(2).Get()), "2");
  // The route goes from (0, 0, 0) over (1000, 0, 0) to (1000, 800, 0), and its two ends become
  // ports "1" and "2".
  ExpectPoint(Position(pipe.Get(), ports.At1(1).Get()), 0, 0, 0);
  ExpectPoint(Position(pipe.Get(), ports.At1(2).Get()), 1000, 800, 0);
  ORNMathPoint at;
  ORNMathDirection out;
  ASSERT_EQ(ORNFluPortServices::GetPortPositionAndDirection(pipe.Get(), ports.At1(1).Get(), at, out), S_OK);
  // Directions point out of the pipe. The first leg runs along +x, so end 1 faces -x; the last leg
  // runs along +y, so end 2 faces +y.
  ExpectDirection(out, -1, 0, 0);
  ASSERT_EQ(ORNFluPortServices::GetPortPositionAndDirection(pipe.Get(), ports.At1(2).Get(), at, out), S_OK);
  ExpectDirection(out, 0, 1, 0);
  // PIPE-2 connects to the port the loader gave PIPE-1.
  ORNPtr<ORNBaseUnknown> connected;
  ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectedPort(ports.At1(2).Get(), connected), S_OK);
  EXPECT_EQ(Name(connected.Get()), "1");
}

// For a routed part the ends of the route win over the positions written at its first and last
// port.
TEST_F(ModelGeometry, FirstAndLastPortsOfARouteAreItsExtremities) {
  auto pipe = Part("PIPE-2");
  auto ports = Ports("PIPE-2");
  ASSERT_EQ(ports.Size(), 2);
  // Written at y = 1990; the route ends at 2000.
  ExpectPoint(Position(pipe.Get(), ports.At1(2).Get()), 1000, 2000, 0);
}

// The valve also has a tapping port, T1, which the connection list leaves out and ListTappingPorts
// returns.
TEST_F(ModelGeometry, TappingPortsAreNotListed) {
  auto ports = Ports("VLV-1");
  ASSERT_EQ(ports.Size(), 2);
  EXPECT_EQ(Name(ports.At1(1).Get()), "1");
  EXPECT_EQ(Name(ports.At1(2).Get()), "2");
}

TEST_F(ModelGeometry, TappingPartsListTheirTappingPorts) {
  auto valve = Query<ORNIEnsTappingPart>(Part("VLV-1"));
  ASSERT_TRUE(valve);
  // Both start at the opposite of the expected answer, so a call that returns S_OK without writing
  // its result fails the test.
  bool has = false, at_key_point = true;
  EXPECT_EQ(valve->HasTapping(&has), S_OK);
  EXPECT_TRUE(has);
  EXPECT_EQ(valve->IsTappingAtKeyPoint(&at_key_point), S_OK);
  EXPECT_FALSE(at_key_point);
  ORNListValORNBaseUnknown_var ports, parts;
  ASSERT_EQ(valve->ListTappingPorts("", &ports, &parts), S_OK);
  ASSERT_EQ(ports.Size(), 1);
  EXPECT_EQ(Name(ports.At1(1).Get()), "T1");
  EXPECT_EQ(parts.Size(), 1);
  // A name that matches no tapping is no error: the answer is S_OK, and the T1 left in the list by
  // the call before is gone.
  ASSERT_EQ(valve->ListTappingPorts("T9", &ports, &parts), S_OK);
  EXPECT_EQ(ports.Size(), 0);
  // A part without tappings answers too.
  auto flange = Query<ORNIEnsTappingPart>(Part("FL-1"));
  ASSERT_TRUE(flange);
  // `has` is still true from the valve, so false here must have been written by this call.
  EXPECT_EQ(flange->HasTapping(&has), S_OK);
  EXPECT_FALSE(has);
}

// A port's size or end style may come from four places: the port itself, the end styles of its
// part's route, the part's attributes, or the part's reference. Other attributes are answered by
// the port alone, which is why the rating is absent.
TEST_F(ModelGeometry, PortSizeAndEndStyleFallBackToThePart) {
  struct Case {
    const char* part;
    int port;
    const char* attribute;
    const char* expected;
  };
  const Case cases[] = {
      {"PIPE-1", 1, "V_EndStyle", "BW"},       // the route's end styles
      {"PIPE-1", 2, "V_EndStyle", "PL"},
      {"PIPE-1", 2, "V_NominalSize", "DN80"},  // the part's attribute
      {"PIPE-2", 2, "V_EndStyle", "SW"},       // the port's own
      {"PIPE-2", 1, "V_EndStyle", "<absent>"},
      {"VLV-1", 1, "V_NominalSize", "DN100"},
      {"VLV-1", 2, "V_NominalSize", "DN80"},   // the part's reference
      {"VLV-1", 2, "V_EndStyle", "FL"},
      {"VLV-1", 2, "V_Rating", "<absent>"},    // only size and end style come from the part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + ":" + std::to_string(c.port) + " " + c.attribute);
    auto ports = Ports(c.part);
    // Fatal, since At1 below would otherwise be asked for a port beyond the list.
    ASSERT_GE(ports.Size(), c.port);
    EXPECT_EQ(Attr(ports.At1(c.port).Get(), c.attribute), c.expected);
  }
}

// Without a written alignment the port's direction is used. The default orientation must not be
// parallel to the alignment: the frame's z is taken, else the global z, and x when the alignment
// itself runs along z, as on CAP-1 with (0, 0, 1).
TEST_F(ModelGeometry, PortAlignmentAndOrientationWithTheirDefaults) {
  struct Case {
    const char* part;
    int port;
    double alignment[3];
    double orientation[3];
  };
  const Case cases[] = {
      {"VLV-1", 2, {0, 1, 0}, {1, 0, 0}},    // written
      {"VLV-1", 1, {0, -1, 0}, {1, 0, 0}},   // the direction; the frame's z (x × y)
      {"FL-1", 1, {0, -1, 0}, {0, 0, 1}},    // no frame: the global z
      {"CAP-1", 1, {0, 0, 1}, {1, 0, 0}},    // z along the alignment: x instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + ":" + std::to_string(c.port));
    auto part = Part(c.part);
    auto ports = Ports(c.part);
    ASSERT_GE(ports.Size(), c.port);
    auto occurrence = Query<ORNIPLMNavOccurrence>(part);
    ORNL3dPortDataEnsPort data(occurrence.Get(), ports.At1(c.port).Get());
    ORNMathDirection alignment, orientation;
    ASSERT_EQ(data.GetPortAlignment(alignment, occurrence.Get()), S_OK);
    ASSERT_EQ(data.GetPortOrientation(orientation, occurrence.Get()), S_OK);
    ExpectDirection(alignment, c.alignment[0], c.alignment[1], c.alignment[2]);
    ExpectDirection(orientation, c.orientation[0], c.orientation[1], c.orientation[2]);
  }
}

TEST_F(ModelGeometry, RoutePointsAndBendRadii) {
  auto route = Query<ORNIL3dRoute>(Part("PIPE-1"));
  ASSERT_TRUE(route);
  int count = 0;
  ASSERT_EQ(route->GetNumberOfPoints(&count), S_OK);
  EXPECT_EQ(count, 3);
  ORNPtr<ORNBaseUnknown> point;
  // Route points count from 1, so point 2 of 3 is the corner and point 4 is out of range.
  ASSERT_EQ(route->GetRoutePoint(2, point.Put()), S_OK);
  ORNMathPoint at;
  ASSERT_EQ(ORNL3dGeometryServices::GetMathPoint(point.Get(), nullptr, at), S_OK);
  ExpectPoint(at, 1000, 0, 0);
  EXPECT_EQ(route->GetRoutePoint(4, point.Put()), E_INVALIDARG);
  double radius = 0;
  EXPECT_EQ(route->GetPointBendRadius(2, &radius), S_OK);
  EXPECT_DOUBLE_EQ(radius, 229);
  // A failure here tells the caller to ask for the default radius, 152.4, which the next call
  // gives. At point 2 the point's own 229 is returned instead.
  EXPECT_EQ(route->GetPointBendRadius(1, &radius), E_FAIL);  // null: the default
  EXPECT_EQ(route->GetDefaultBendRadius(&radius), S_OK);
  EXPECT_DOUBLE_EQ(radius, 152.4);

  auto plain = Query<ORNIL3dRoute>(Part("PIPE-2"));
  ASSERT_TRUE(plain);
  // PIPE-2 states neither kind of radius, so both calls fail; no value is made up.
  EXPECT_EQ(plain->GetPointBendRadius(1, &radius), E_FAIL);
  EXPECT_EQ(plain->GetDefaultBendRadius(&radius), E_FAIL);
  // The interface itself is withheld from a part without a route, so a null query is the test for
  // having one.
  EXPECT_FALSE(Query<ORNIL3dRoute>(Part("FL-1")));
}

TEST_F(ModelGeometry, PointsProjectOntoTheRouteCurveInTheRoutesAxes) {
  auto pipe = Part("PIPE-2");  // placed at (1000, 0, 0), x along global y
  auto route = Query<ORNIL3dRoute>(pipe);
  ORNPtr<ORNBaseUnknown> geom;
  ASSERT_EQ(route->GetGeomRoute(geom.Put()), S_OK);
  ORNPtr<ORNBaseUnknown> curve;
  ASSERT_EQ(Query<ORNIL3gGeomRoute>(geom)->GetCurve(curve.Put()), S_OK);
  ORNMathPoint local, on_curve, global;
  // The curve lies in the route's own axes, so the point is converted first. Relative to the
  // origin (1000, 0, 0) it is (30, 1500, 0); local x is global y and local y is global -x, which
  // gives (1500, -30, 0).
  ASSERT_EQ(ORNEnsGeometryServices::ConvertGlobalToLocal(pipe.Get(), ORNMathPoint(1030, 1500, 0), local), S_OK);
  ExpectPoint(local, 1500, -30, 0);
  // The route runs along local x, so projecting drops the -30 and leaves (1500, 0, 0), which is
  // (1000, 1500, 0) in global axes.
  ASSERT_EQ(ORNEnsGeometryServices::GetPointProjectionOnCurve(curve.Get(), local, on_curve), S_OK);
  ASSERT_EQ(ORNEnsGeometryServices::ConvertLocalToGlobal(pipe.Get(), on_curve, global), S_OK);
  ExpectPoint(global, 1000, 1500, 0);
}

TEST_F(ModelGeometry, PlacementReferenceAxisAndSpecification) {
  auto valve = Part("VLV-1");
  ORNMathAxis axis;
  ASSERT_EQ(Query<ORNIFluMovable>(valve)->GetAbsPosition(&axis), S_OK);
  ExpectPoint(axis.origin, 1000, 2100, 0);

  // The valve's reference holds the axis system.
  ORNListValORNBaseUnknown_var axes;
  ASSERT_EQ(Query<ORNIDescendants>(valve)->GetAllChildren(ORN_AXIS_SYSTEM_TYPE, &axes), S_OK);
  ASSERT_EQ(axes.Size(), 1);
  ORNUnicodeString alias;
  ASSERT_EQ(Query<ORNIAlias>(axes.At1(1))->GetAlias(&alias), S_OK);
  EXPECT_EQ(alias.Utf8(), ORN_FLUID_REFERENCE_AXIS);
  ORNMathVector x, y;
  ASSERT_EQ(Query<ORNIMf3DAxisSystem>(axes.At1(1))->GetVectors(&x, &y), S_OK);
  // For unit vectors one component of 1.0 settles the direction: x points along +y and y along +z.
  EXPECT_EQ(x.y(), 1.0);
  EXPECT_EQ(y.z(), 1.0);
  ASSERT_EQ(Query<ORNIDescendants>(Part("FL-1"))->GetAllChildren(ORN_AXIS_SYSTEM_TYPE, &axes), S_OK);
  // The list still held the valve's axis system, so a size of 0 shows that the call empties it
  // first.
  EXPECT_EQ(axes.Size(), 0);

  struct Case {
    const char* part;
    const char* specification;  // null: none
  };
  for (const Case& c : {Case{"PIPE-1", "A1A"}, Case{"PIPE-2", "B2B"}, Case{"CAP-1", nullptr}}) {
    SCOPED_TRACE(c.part);
    ORNPtr<ORNBaseUnknown> spec;
    const HRESULT hr = Query<ORNIEnsPhysical>(Part(c.part))->GetSpecification("MainSpecification", spec.Put());
    // A part without a specification answers E_FAIL, which leaves no object to ask for a name.
    if (c.specification == nullptr) {
      EXPECT_EQ(hr, E_FAIL);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    ORNUnicodeString name;
    ASSERT_EQ(ORNEnsPRMSpecification::GetSpecName(spec.Get(), name), S_OK);
    EXPECT_EQ(name.Utf8(), c.specification);
  }
}

TEST_F(ModelGeometry, ConnectedPortAndPart) {
  auto ports = Ports("FL-1");
  ORNPtr<ORNBaseUnknown> port, part;
  ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectedPort(ports.At1(1).Get(), port), S_OK);
  // The flange's port 1 is joined to port 2 of the valve. GetPortConnectable goes one step further
  // and gives the part at the other side.
  EXPECT_EQ(Name(port.Get()), "2");
  ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectable(ports.At1(1).Get(), 2, part), S_OK);
  EXPECT_EQ(part, Part("VLV-1"));
  ASSERT_EQ(ORNEnsProdLinkServices::GetPortConnectedPort(ports.At1(2).Get(), port), S_OK);
  // An open end is no error: S_OK with a null port. `port` held the valve's port before, so the
  // call must have cleared it.
  EXPECT_FALSE(port);
}

TEST_F(ModelGeometry, InjectedFaultsFailTheGeometryServices) {
  // Fetched before any fault is set, because the alignment and interface checks below still need a
  // port after ListPorts has begun to fail.
  auto ports = Ports("FL-1");
  session_->GetFaults().FailOperation("ORNIEnsPorts::ListPorts");
  ORNListValORNBaseUnknown_var again;
  EXPECT_EQ(Query<ORNIEnsPorts>(Part("FL-1"))->ListPorts("ORNPart", &again), E_FAIL);
  // Faults are keyed by the operation's own text, "ORNL3dPortData::GetPortAlignment", although the
  // call is made on an ORNL3dPortDataEnsPort.
  session_->GetFaults().FailOperation("ORNL3dPortData::GetPortAlignment");
  auto occurrence = Query<ORNIPLMNavOccurrence>(Part("FL-1"));
  ORNL3dPortDataEnsPort data(occurrence.Get(), ports.At1(1).Get());
  ORNMathDirection d;
  EXPECT_EQ(data.GetPortAlignment(d, occurrence.Get()), E_FAIL);
  // A refused interface shows as a null query, not as a failed call.
  session_->GetFaults().RefuseInterface("ORNIL3dPort", "ORNPort");
  EXPECT_FALSE(Query<ORNIL3dPort>(ports.At1(1)));
}

// A file written before the geometry fields loads and answers their defaults.
TEST(ModelGeometryDefaults, DemoPortsAnswerTheirDefaults) {
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(std::string(PCFGEN_SOURCE_DIR) + "/examples/demo-plant", errors);
  ASSERT_TRUE(session) << Render(errors);
  auto elbow = session->GetModel().FindObject("EL-1001-01");
  ORNListValORNBaseUnknown_var ports;
  ASSERT_EQ(Query<ORNIEnsPorts>(elbow)->ListPorts("ORNPipingElbow", &ports), S_OK);
  ASSERT_EQ(ports.Size(), 2);
  auto occurrence = Query<ORNIPLMNavOccurrence>(elbow);
  ORNL3dPortDataEnsPort data(occurrence.Get(), ports.At1(2).Get());
  ORNMathDirection alignment;
  ASSERT_EQ(data.GetPortAlignment(alignment, occurrence.Get()), S_OK);
  // No alignment is written in this file, so the answer is the direction of port 2.
  ExpectDirection(alignment, 0, 1, 0);
  ORNMathPoint at;
  ASSERT_EQ(data.GetPortPosition(at, occurrence.Get(), 0), S_OK);
  ExpectPoint(at, 1152.4, 152.4, 0);
  double radius = 0;
  // The pipe has a route, so the interface is there, but with no radius in the file the call
  // fails.
  EXPECT_EQ(Query<ORNIL3dRoute>(session->GetModel().FindObject("PIPE-1001-02"))->GetDefaultBendRadius(&radius), E_FAIL);
}

}  // namespace

namespace {

// The host operations the direction attributes and the branch kinds ask:
// the connection ports by kind, a part's larger size, and the offset a
// route's branch ports manager expects of each kind of branch.
TEST(ModelHostOperations, PortsOfKindLargerSizeAndExpectedOffsets) {
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(std::string(PCFGEN_SOURCE_DIR) + "/examples/demo-plant", errors);
  ASSERT_TRUE(session) << Render(errors);
  auto& model = session->GetModel();

  // The flow element's tapping port is no connection port.
  auto instrument = Query<ORNIEnsPorts>(model.FindObject("FE-1001-01"));
  ASSERT_TRUE(instrument);
  ORNListValORNBaseUnknown_var listed, of_kind;
  ASSERT_EQ(instrument->ListPorts("ORNPipingInstrument", &listed), S_OK);
  // The kind is passed by address, and a null pointer is refused below just like a kind that is
  // not supported.
  const int connection = ORNIEnsPorts::kConnectionPorts;
  ASSERT_EQ(instrument->ListPortsOfKind("ORNPipingInstrument", &connection, &of_kind, 0), S_OK);
  ASSERT_EQ(of_kind.Size(), 2);
  ASSERT_EQ(listed.Size(), 2);
  // Both listings must agree in order as well as in content, so names are compared pair by pair.
  for (int i = 1; i <= 2; ++i) {
    ORNUnicodeString a, b;
    ASSERT_EQ(Query<ORNIEnsPort>(listed.At1(i))->GetPortName(&a), S_OK);
    ASSERT_EQ(Query<ORNIEnsPort>(of_kind.At1(i))->GetPortName(&b), S_OK);
    EXPECT_EQ(a.Utf8(), b.Utf8());
  }
  const int other = 2;
  EXPECT_EQ(instrument->ListPortsOfKind("ORNPipingInstrument", &other, &of_kind, 0), E_INVALIDARG);
  EXPECT_EQ(instrument->ListPortsOfKind("ORNPipingInstrument", nullptr, &of_kind, 0), E_INVALIDARG);

  // A reducer DN100 x DN80 states its larger size as its nominal size.
  ORNUnicodeString name, value;
  ASSERT_EQ(ORNFluAttributeServices::GetLargerSizeClassificationAttribute(model.FindObject("RED-1001-01").Get(), name,
                                                                          value),
            S_OK);
  EXPECT_EQ(name.Utf8(), "V_NominalSize");
  EXPECT_EQ(value.Utf8(), "DN100");
  // The status alone tells that there is no size; `name` and `value` hold the reducer's answer
  // from before and are not looked at.
  EXPECT_EQ(ORNFluAttributeServices::GetLargerSizeClassificationAttribute(model.FindObject("P-1001").Get(), name,
                                                                          value),
            E_FAIL)
      << "a pipeline states no size";

  // PIPE-1001-04: outside diameter 88.9, wall 5.49.
  auto header = Query<ORNIEnsBranchPortsMgr>(model.FindObject("PIPE-1001-04"));
  ASSERT_TRUE(header);
  struct Case {
    int kind;
    double offset;
  };
  // The header's outer radius is 88.9 / 2 = 44.45. Kind 3 is measured to the outer surface, kind 2
  // to the middle of the wall (44.45 - 2.745 = 41.705) and kind 1 to the inner surface (44.45 -
  // 5.49 = 38.96).
  for (const Case c : {Case{3, 44.45}, Case{2, 44.45 - 2.745}, Case{1, 44.45 - 5.49}}) {
    SCOPED_TRACE(c.kind);
    double offset = 0;
    // The expected values are made from the header's sizes alone; 60.3 and 5.54 do not enter them.
    ASSERT_EQ(header->ComputeExpectedOffset("ORNPipe", c.kind, 1.5707963, 60.3, 5.54, 0.0, &offset), S_OK);
    EXPECT_NEAR(offset, c.offset, 1e-9);
  }
  double offset = 0;
  EXPECT_EQ(header->ComputeExpectedOffset("ORNPipe", 3, 0, 60.3, 5.54, 1.5, &offset), S_OK);
  // The allowance is added on top: 44.45 + 1.5 = 45.95. The angle is 0 here and a quarter turn
  // above, and the result for kind 3 differs by the allowance alone.
  EXPECT_NEAR(offset, 45.95, 1e-9) << "with its allowance";
  // Kinds start at 1; 0 is an invalid argument and not a default.
  EXPECT_EQ(header->ComputeExpectedOffset("ORNPipe", 0, 0, 60.3, 5.54, 0.0, &offset), E_INVALIDARG);
  EXPECT_FALSE(Query<ORNIEnsBranchPortsMgr>(model.FindObject("W-1001-04")))
      << "a part without a route has no branch ports";
}

}  // namespace
