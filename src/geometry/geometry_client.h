// What record writers use instead of host geometry: the component geometry
// service queried on the component, with typed results in PCF units and a
// failure that says which operation failed and why.
#pragma once

#include <array>
#include <optional>

#include "geometry/result.h"
#include "host/isogen.h"

namespace geometry {

// Ends of a component in port order: points in PCF co-ordinate units, sizes
// in PCF bore units; entries past the component's ports are zero.
struct PortPoints {
  ORNPortPoints points{};
  ORNPortSizes sizes{};
};

struct AlignedPortPoints {
  ORNPortPoints points{};
  ORNPortSizes sizes{};
  ORNPortDirections alignments{};
};

struct CountedPortPoints {
  ORNPortPoints points{};
  int count = 0;  // 0 unless the component lists 1 to 6 ports
};

// Ports 1 and 2 and where their axes meet. `found` is false for a component
// with fewer than two ports: then everything is zero.
struct BendCentre {
  ORNMathPoint end1, end2, centre;
  bool found = false;
};

struct ReturnBendCentres {
  ORNMathPoint end1, end2, centre1, centre2;
  bool found = false;
};

// A three-way component: the run's two ends and the branch. `found` is false
// when it has fewer than three ports or (branches) no opposite pair.
struct BranchPoints {
  std::array<ORNMathPoint, 2> ends{};
  ORNMathPoint branch;
  ORNBranchSizes sizes{};  // run end 1, run end 2, branch
  ORNMathDirection branch_direction;
  bool found = false;
};

struct BendBranchPoints {
  std::array<ORNMathPoint, 2> ends{};
  ORNMathPoint centre, branch;
  ORNBranchSizes sizes{};  // ports 1 to 3, in port order
  bool found = false;
};

struct SetOnPoints {
  ORNMathPoint branch_point, point_on_route;
  double branch_size = 0, route_size = 0;  // 0 when not read
};

class ComponentGeometry {
 public:
  // The service queried on `component`; fails when there is none.
  static Result<ComponentGeometry> Of(ORNBaseUnknown* component);

  Result<PortPoints> EndPositionsAndSizes() const;
  Result<AlignedPortPoints> EndPositionsAndAlignments() const;
  Result<CountedPortPoints> EndPositions() const;
  Result<BendCentre> Centre() const;
  Result<ReturnBendCentres> ReturnCentres() const;
  Result<BendBranchPoints> FabricatedBend() const;
  Result<BendBranchPoints> TeedBend() const;
  Result<BranchPoints> Branch() const;
  // This component set on `route`, connected at host point `point`.
  Result<SetOnPoints> SetOnBranch(ORNBaseUnknown* route, ORNBaseUnknown* point) const;
  // The component's own nominal size (`object` null) or that of a port; empty when it is "<Unset>".
  Result<std::optional<double>> NominalSize(ORNBaseUnknown* object = nullptr) const;

 private:
  ComponentGeometry(ORNPtr<ORNIL3dISOGenCreateComponent> service, ORNPtr<ORNBaseUnknown> component)
      : service_(std::move(service)), component_(std::move(component)) {}
  ORNPtr<ORNIL3dISOGenCreateComponent> service_;
  ORNPtr<ORNBaseUnknown> component_;
};

// The angle of the ANGLE line in hundredths of a degree, rounded half up:
// the turn from (centre - end1) to (end2 - centre); 9000 for a right-angle
// bend. Empty when a point coincides with the centre: there is no angle then.
std::optional<int> BendAngleHundredths(const ORNMathPoint& end1, const ORNMathPoint& centre, const ORNMathPoint& end2);

// The two centres of an offset component: the mid-point of its ends
// projected on the axis of each end.
std::array<ORNMathPoint, 2> OffsetCentres(const AlignedPortPoints& ends);

// The centre of a cross or four-way component: where the line through ports
// 1 and 2 meets the line through ports 3 and 4. Lines that do not meet (or
// cannot be drawn) give the mid-point of ports 1 and 2, which lies on the run
// rather than at the origin.
ORNMathPoint CrossCentre(const ORNPortPoints& ports);

}  // namespace geometry
