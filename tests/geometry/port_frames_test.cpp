// Port frames and the reference up direction of a component.
#include "geometry/port_frames.h"

#include "geometry_fixture.h"
#include "host/design.h"

namespace {

using geometry_test::ExpectPoint;
using geometry_test::GeometryTest;

using PortFrames = GeometryTest;

ORNPtr<ORNBaseUnknown> PortOf(const ORNPtr<ORNBaseUnknown>& part, int i) {
  ORNListValORNBaseUnknown_var ports;
  EXPECT_EQ(Query<ORNIEnsPorts>(part)->ListPorts("ORNPart", &ports), S_OK);
  return ports.At1(i);
}

TEST_F(PortFrames, PositionAlignmentAndOrientationInHostUnits) {
  auto valve = Part("VLV-2");
  ORNMathPoint at;
  ORNMathDirection along, up;
  ASSERT_EQ(geometry::GetPortFrame(valve.Get(), PortOf(valve, 2).Get(), at, along, up), S_OK);
  ExpectPoint(at, 600, 0, 0);  // millimetres whatever the PCF units
  EXPECT_EQ(along, *ORNMathDirection::FromVector(1, 0, 0));
  EXPECT_EQ(up, *ORNMathDirection::FromVector(0, 0, 1));
  ASSERT_EQ(geometry::GetPortFrame(valve.Get(), PortOf(valve, 1).Get(), at, along, up), S_OK);
  EXPECT_EQ(up, *ORNMathDirection::FromVector(0, 1, 0));  // written on the port

  auto pipe = Part("PIPE-BENT");
  EXPECT_EQ(geometry::GetPortFrame(pipe.Get(), PortOf(pipe, 1).Get(), at, along, up), E_FAIL);  // a route
  EXPECT_EQ(geometry::GetPortFrame(valve.Get(), nullptr, at, along, up), E_INVALIDARG);
  EXPECT_EQ(geometry::GetPortFrame(valve.Get(), valve.Get(), at, along, up), E_FAIL);  // no port
}

TEST_F(PortFrames, ReferenceUpDirectionIsXCrossYPlaced) {
  ORNMathDirection up;
  // Axis x = global y, y = global z in the valve's frame, whose axes turn x to y and y to -x.
  ASSERT_EQ(geometry::GetReferenceUpDirection(Part("VLV-2"), up), S_OK);
  EXPECT_NEAR(up.x(), 0, 1e-12);
  EXPECT_NEAR(up.y(), 1, 1e-12);
  EXPECT_NEAR(up.z(), 0, 1e-12);
  EXPECT_EQ(geometry::GetReferenceUpDirection(Part("FL-1"), up), E_FAIL);
  EXPECT_EQ(geometry::GetReferenceUpDirection(nullptr, up), E_INVALIDARG);
}

}  // namespace
