// The typed client of the component geometry service.
#include "geometry/geometry_client.h"

#include <cmath>
#include <limits>
#include <string>

namespace geometry {
namespace {

// Builds the failure for a service call that went wrong. A code that is no failure is replaced by
// E_FAIL, so the result never carries a success code.
Failure Failed(const char* operation, HRESULT hr) {
  return Failure{FAILED(hr) ? hr : E_FAIL, std::string(operation) + " failed (" + ResultName(hr) + ")"};
}

constexpr int kBendCentreMode = 1;
constexpr int kReturnBendMode = 2;

}  // namespace

Result<ComponentGeometry> ComponentGeometry::Of(ORNBaseUnknown* component) {
  if (component == nullptr) return Failure{E_INVALIDARG, "no component"};
  auto service = Query<ORNIL3dISOGenCreateComponent>(component);
  if (!service) return Failure{E_NOINTERFACE, "the component has no geometry service (ORNIL3dISOGenCreateComponent)"};
  // The component is kept beside the service because NominalSize falls back on it when no object
  // is given.
  return ComponentGeometry(std::move(service), ORNPtr<ORNBaseUnknown>(component));
}

Result<PortPoints> ComponentGeometry::EndPositionsAndSizes() const {
  PortPoints out;
  if (const HRESULT hr = service_->GetEndPositionsAndSizes(&out.points, &out.sizes); FAILED(hr))
    return Failed("GetEndPositionsAndSizes", hr);
  return out;
}

Result<AlignedPortPoints> ComponentGeometry::EndPositionsAndAlignments() const {
  AlignedPortPoints out;
  if (const HRESULT hr = service_->GetEndPositionsAndAlignments(&out.points, &out.sizes, &out.alignments); FAILED(hr))
    return Failed("GetEndPositionsAndAlignments", hr);
  return out;
}

Result<CountedPortPoints> ComponentGeometry::EndPositions() const {
  CountedPortPoints out;
  if (const HRESULT hr = service_->GetEndPositions(&out.points, &out.count); FAILED(hr))
    return Failed("GetEndPositions", hr);
  return out;
}

// The service leaves out-values alone when there is nothing to compute
// (too few ports, no run): a NaN it did not overwrite tells the caller so.
constexpr double kUntouched = std::numeric_limits<double>::quiet_NaN();
const ORNMathPoint kUntouchedPoint(kUntouched, kUntouched, kUntouched);

Result<BendCentre> ComponentGeometry::Centre() const {
  ORNPortPoints points{};
  // Both centres start as NaN, not zero: a zero start could not be told from a centre computed at
  // the origin.
  std::array<ORNMathPoint, 2> centres{kUntouchedPoint, kUntouchedPoint};
  if (const HRESULT hr = service_->GetCentrePoints(kBendCentreMode, &points, &centres); FAILED(hr))
    return Failed("GetCentrePoints", hr);
  // NaN is unequal to itself, so this needs isnan and not a comparison. Returning a fresh result
  // keeps the NaN from reaching the caller.
  if (std::isnan(centres[0].x())) return BendCentre{};
  return BendCentre{points[0], points[1], centres[0], true};
}

Result<ReturnBendCentres> ComponentGeometry::ReturnCentres() const {
  ORNPortPoints points{};
  std::array<ORNMathPoint, 2> centres{kUntouchedPoint, kUntouchedPoint};
  if (const HRESULT hr = service_->GetCentrePoints(kReturnBendMode, &points, &centres); FAILED(hr))
    return Failed("GetCentrePoints", hr);
  if (std::isnan(centres[0].x())) return ReturnBendCentres{};
  return ReturnBendCentres{points[0], points[1], centres[0], centres[1], true};
}

namespace {

// Shared by FabricatedBend and TeedBend, whose service operations take the same out-values: `op`
// picks the operation, `name` only goes into the failure text.
template <class Op>
Result<BendBranchPoints> BendBranch(ORNIL3dISOGenCreateComponent& service, Op op, const char* name) {
  BendBranchPoints out;
  out.centre = kUntouchedPoint;
  if (const HRESULT hr = (service.*op)(&out.ends, &out.centre, &out.branch, &out.sizes); FAILED(hr))
    return Failed(name, hr);
  // The centre alone is the marker. Without it, ends, branch and sizes are dropped too, even if
  // the service wrote them.
  if (std::isnan(out.centre.x())) return BendBranchPoints{};
  out.found = true;
  return out;
}

}  // namespace

Result<BendBranchPoints> ComponentGeometry::FabricatedBend() const {
  return BendBranch(*service_, &ORNIL3dISOGenCreateComponent::GetFabricatedBendGeometry, "GetFabricatedBendGeometry");
}

Result<BendBranchPoints> ComponentGeometry::TeedBend() const {
  return BendBranch(*service_, &ORNIL3dISOGenCreateComponent::GetTeedBendGeometry, "GetTeedBendGeometry");
}

Result<BranchPoints> ComponentGeometry::Branch() const {
  BranchPoints out;
  out.branch = kUntouchedPoint;
  if (const HRESULT hr = service_->GetBranchGeometry(&out.ends, &out.branch, &out.sizes, &out.branch_direction);
      FAILED(hr))
    return Failed("GetBranchGeometry", hr);
  if (std::isnan(out.branch.x())) return BranchPoints{};
  out.found = true;
  return out;
}

Result<SetOnPoints> ComponentGeometry::SetOnBranch(ORNBaseUnknown* route, ORNBaseUnknown* point) const {
  // There is no NaN marker here: a size the service leaves alone stays 0.
  SetOnPoints out;
  ORNPtr<ORNBaseUnknown> unused;
  if (const HRESULT hr = service_->GetSetOnBranchGeometry(route, point, &out.branch_point, &out.point_on_route,
                                                          &out.branch_size, &out.route_size, unused.Put());
      FAILED(hr))
    return Failed("GetSetOnBranchGeometry", hr);
  return out;
}

Result<std::optional<double>> ComponentGeometry::NominalSize(ORNBaseUnknown* object) const {
  double size = kUntouched;  // "<Unset>" leaves it
  ORNPtr<ORNBaseUnknown> of(object != nullptr ? object : component_.Get());
  if (const HRESULT hr = service_->GetNominalSize(std::move(of), &size); FAILED(hr))
    return Failed("GetNominalSize", hr);
  // An unset size becomes an empty optional, so it cannot be taken for a size of 0.
  return std::isnan(size) ? std::optional<double>() : std::optional<double>(size);
}

std::optional<int> BendAngleHundredths(const ORNMathPoint& end1, const ORNMathPoint& centre,
                                       const ORNMathPoint& end2) {
  // Both vectors point along the run, so a straight run turns by 0 and not by 180 degrees.
  const auto angle = (centre - end1).GetAngleTo(end2 - centre);
  if (!angle) return std::nullopt;
  // Radians become degrees, then hundredths; adding 0.5 before the floor rounds to the nearest.
  // 45.678 degrees gives 4567.8 + 0.5 = 4568.3, hence 4568.
  return static_cast<int>(std::floor(*angle * 180.0 / ORNPI * 100.0 + 0.5));
}

std::array<ORNMathPoint, 2> OffsetCentres(const AlignedPortPoints& ends) {
  // Ends (0, 0, 0) and (100, 40, 0), both aligned along x, have the mid-point (50, 20, 0); its
  // projections are the centres (50, 0, 0) and (50, 40, 0).
  const ORNMathPoint mid = ORNMathPoint::MidPoint(ends.points[0], ends.points[1]);
  return {ORNMathLine(ends.points[0], ends.alignments[0]).Project(mid),
          ORNMathLine(ends.points[1], ends.alignments[1]).Project(mid)};
}

ORNMathPoint CrossCentre(const ORNPortPoints& ports) {
  const ORNMathPoint mid = ORNMathPoint::MidPoint(ports[0], ports[1]);
  const auto along_a = ORNMathDirection::FromVector(ports[1] - ports[0]);
  const auto along_b = ORNMathDirection::FromVector(ports[3] - ports[2]);
  // A direction is empty when its two ports coincide, and must be ruled out before it is
  // dereferenced below.
  if (!along_a || !along_b) return mid;
  const ORNMathLine a(ports[0], *along_a), b(ports[2], *along_b);
  constexpr double kUnbounded = 1e12, kMeetTolerance = 0.001;
  double t_a = 0, t_b = 0;
  if (a.Intersect(b, -kUnbounded, kUnbounded, kMeetTolerance, t_a, t_b) != ORNMathLine::Meeting::One) return mid;
  // Ports 1 and 2 at (0, 0, 0) and (100, 0, 0) with ports 3 and 4 at (30, -40, 0) and (30, 40, 0)
  // meet at t_a = 30, so the centre is (30, 0, 0) and not the mid-point (50, 0, 0). Evaluating on
  // line a keeps the centre on the run when the lines pass within the tolerance without touching.
  return a.EvalPoint(t_a);
}

}  // namespace geometry
