// The component geometry service: end, centre and branch points in PCF
// units, read afresh from the host on every call.
#include "geometry/component_geometry.h"

#include <string>
#include <utility>

#include "geometry/component_ports.h"
#include "geometry/nominal_size.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/guarded.h"
#include "host/runtime.h"
#include "output/error_log.h"
#include "output/pcf_output.h"
#include "output/run_units.h"

namespace {

namespace key {
// Each key picks the catalog message a failure is logged under; LogFailure also builds the run's
// reason from that message when the operation left no words of its own.
constexpr const char* kEndPositions = "EndPositionDataError";
constexpr const char* kBranches = "EndPositionDataErrorForBranches";
constexpr const char* kPortData = "PortDataError";
constexpr const char* kFabrication = "FabricationDataError";
constexpr const char* kNominalSize = "NominalSizeError";
}  // namespace key

constexpr int kBendCentre = 1;
constexpr int kReturnBend = 2;
// Limits on the line parameter, taken on both sides of the port, because a port direction that
// points away from the bend puts the meeting at a negative parameter.
constexpr double kCentreBound = 100000.0;
constexpr double kBendBound = 10000.0;
constexpr double kMeetTolerance = 0.000001;
constexpr double kParallelTolerance = 0.001;
// Directions within about 8.1 degrees of opposite form a branch component's run.
constexpr double kRunDotLow = -1.01;
// Both limits are exclusive. The low one lies below -1 so that exactly opposite directions still
// pass when rounding takes their product slightly past -1.
constexpr double kRunDotHigh = -0.99;
constexpr const char* kRegressionInput = "WKB_RGT_IN";

// Host millimetres to PCF co-ordinate units; 0 before the run has set up its
// units. The service's host interface carries none: it answers in those of
// the latest unit set-up.
double CoOrdsScale() { return pcf::LatestRunUnits().CoOrdsScale(); }

// Callers index per-port arrays after this test. A component above the limit is treated like one
// with too few ports: with 7 ports the operation succeeds and delivers no points.
bool HasPortCount(int n, int low) { return n >= low && n <= geometry::kMaxPorts; }

// Reads route point `index` (1-based) of `route` in the component's context.
HRESULT RoutePoint(ORNIL3dRoute& route, int index, ORNBaseUnknown* context, ORNMathPoint& position) {
  ORNPtr<ORNBaseUnknown> point;
  if (FAILED(route.GetRoutePoint(index, point.Put())) || !point) return E_FAIL;
  return ORNL3dGeometryServices::GetMathPoint(point.Get(), context, position);
}

}  // namespace

// Ports 1 to 3 at indices 0 to 2. Sizes start at 0, so a port whose size reads "<Unset>" keeps 0.
struct ORNL3dISOGenCreateComponent::ThreePorts {
  ORNMathPoint p[3];  // scaled
  ORNMathDirection d[3];
  double s[3] = {0, 0, 0};
};

// The caller must have checked that at least three ports are listed. Reading stops at the first
// failure and leaves the entries before it filled, which BendWithBranch relies on for its sizes.
HRESULT ORNL3dISOGenCreateComponent::ReadThreePorts(const geometry::ComponentPorts& ports, ThreePorts& three) {
  const double scale = CoOrdsScale();
  for (int i = 0; i < 3; ++i) {
    if (FAILED(ports.Position(i + 1, three.p[i])) || FAILED(ports.Direction(i + 1, three.d[i]))) return E_FAIL;
    three.p[i] = three.p[i].Scaled(scale);
    // GetNominalSize logs its own failure and uses up why_. A port without a size therefore gives
    // two entries: one under NominalSizeError with the reason, then one under the calling
    // operation's key without it.
    if (FAILED(GetNominalSize(ORNPtr<ORNBaseUnknown>(ports.Port(i + 1)), &three.s[i]))) return E_FAIL;
  }
  return S_OK;
}

template <class Body>
HRESULT ORNL3dISOGenCreateComponent::Compute(const char* error_key, Body&& body) {
  // The body runs behind the exception barrier, and logging gets a barrier of its own, so trouble
  // while logging cannot replace the result of the body that is returned below.
  const HRESULT hr = orn::Guarded(body);
  if (FAILED(hr)) (void)orn::Guarded([&] {
      LogFailure(error_key);
      return S_OK;
    });
  return hr;
}

ORNL3dISOGenCreateComponent::ORNL3dISOGenCreateComponent(ORNBaseUnknown* component) : component_(component) {}

HRESULT ORNL3dISOGenCreateComponent::QueryInterface(const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // A request for the base interface is answered by this object too, not passed on to the
  // component. The pointer handed out carries a reference that the caller must release.
  if (iid == ORNIL3dISOGenCreateComponent::IID || iid == ORNBaseUnknown::IID) {
    *out = static_cast<ORNIL3dISOGenCreateComponent*>(this);
    AddRef();
    return S_OK;
  }
  if (!component_) return E_NOINTERFACE;
  return component_->QueryInterface(iid, out);
}

void ORNL3dISOGenCreateComponent::LogFailure(const char* error_key) {
  // Taking the reason out empties why_ even when the id below cannot be read, so it cannot turn up
  // in the entry of a later failure on this instance.
  const std::string why = std::exchange(why_, std::string());
  ORNUnicodeString id;
  // An id that cannot be read leaves no entry; only an empty one is "_".
  if (FAILED(ORNEnsPLMServices::GetPLMID(component_.Get(), id))) return;
  ORNUnicodeString logged = pcf::LogId(std::move(id));
  if (!why.empty()) logged.Append(" (").Append(why).Append(")");
  (void)pcf::LogCatalogError(logged, error_key);
  // A step without words of its own is named by its message, until a cause is known.
  auto& out = pcf::ThePcfOutput();
  // A stated reason is noted at full strength and ends here; the message text further down is
  // noted as weak, so that a real cause can take its place.
  if (!why.empty()) {
    out.NoteFailureReason(why);
    return;
  }
  // The message is trimmed to fit inside a sentence: "Port data missing. " would become "port data
  // missing". Only an ASCII capital at the start is lowered.
  std::string message = ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, error_key, nullptr, 0, ORNUnicodeString()).Utf8();
  while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') message[0] = static_cast<char>(message[0] - 'A' + 'a');
  out.NoteFailureReason(message, /*weak=*/true);
}

// The reserved operations answer with fixed codes that differ by slot. They bypass Compute, so
// their failures leave no log entry.
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation1() { return S_OK; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation2() { return E_FAIL; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation3() { return E_FAIL; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation4() { return E_FAIL; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation5() { return E_FAIL; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation6() { return E_NOTIMPL; }
HRESULT ORNL3dISOGenCreateComponent::ReservedGeometryOperation7() { return E_NOTIMPL; }

HRESULT ORNL3dISOGenCreateComponent::GetEndPositions(ORNPortPoints* points, int* count) {
  // Arguments are refused before Compute, so a wrong call is not logged as a fault of the
  // component.
  if (!component_ || count == nullptr || points == nullptr) return E_INVALIDARG;
  return Compute(key::kEndPositions, [&]() -> HRESULT {
    const double scale = CoOrdsScale();
    *count = 0;
    points->fill(ORNMathPoint());
    geometry::ComponentPorts ports;
    if (FAILED(ports.Read(component_.Get()))) return E_FAIL;
    // No ports, or more than six, is not an error: the count stays 0 and the points stay cleared.
    if (!HasPortCount(ports.Count(), 1)) return S_OK;
    *count = ports.Count();
    for (int i = 1; i <= ports.Count(); ++i) {
      ORNMathPoint p;
      // The count is already set at this point, so after a failure it can exceed the number of
      // points filled. The outputs hold only when the call succeeds.
      if (FAILED(ports.Position(i, p))) return E_FAIL;
      (*points)[static_cast<std::size_t>(i - 1)] = p.Scaled(scale);
    }
    return S_OK;
  });
}

// Shared by the two operations that return sizes. It writes just the entries of listed ports, so
// callers must clear the arrays first; with an unusable port count it succeeds and leaves them
// cleared.
HRESULT ORNL3dISOGenCreateComponent::ReadPortEnds(ORNPortPoints& points, ORNPortSizes& sizes,
                                                  ORNPortDirections* alignments) {
  const double scale = CoOrdsScale();
  geometry::ComponentPorts ports;
  if (FAILED(ports.Read(component_.Get()))) return E_FAIL;
  if (!HasPortCount(ports.Count(), 1)) return S_OK;
  for (int i = 1; i <= ports.Count(); ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    ORNMathPoint p;
    if (FAILED(ports.Position(i, p))) return E_FAIL;
    points[at] = p.Scaled(scale);
    // An "<Unset>" size leaves the entry at the 0 the caller filled in, while a size that cannot
    // be read fails the whole operation.
    if (FAILED(GetNominalSize(ORNPtr<ORNBaseUnknown>(ports.Port(i)), &sizes[at]))) return E_FAIL;
    if (alignments != nullptr && FAILED(ports.Alignment(i, (*alignments)[at]))) return E_FAIL;
  }
  return S_OK;
}

HRESULT ORNL3dISOGenCreateComponent::GetEndPositionsAndSizes(ORNPortPoints* points, ORNPortSizes* sizes) {
  if (!component_) return E_FAIL;
  if (points == nullptr || sizes == nullptr) return E_INVALIDARG;
  return Compute(key::kEndPositions, [&]() -> HRESULT {
    points->fill(ORNMathPoint());
    sizes->fill(0.0);
    auto route = Query<ORNIL3dRoute>(component_);
    // Anything that is not a route takes its ends from its ports.
    if (!route) return ReadPortEnds(*points, *sizes, nullptr);
    // A route's ends are its first and last points, both of the route's size.
    const double scale = CoOrdsScale();
    int n = 0;
    // With fewer than two points, the first and last would be the same point or none.
    if (FAILED(route->GetNumberOfPoints(&n)) || n < 2) return E_FAIL;
    if (FAILED(GetNominalSize(component_, &(*sizes)[0]))) return E_FAIL;
    (*sizes)[1] = (*sizes)[0];
    ORNMathPoint first, last;
    if (FAILED(RoutePoint(*route, 1, component_.Get(), first))) return E_FAIL;
    (*points)[0] = first.Scaled(scale);
    if (FAILED(RoutePoint(*route, n, component_.Get(), last))) return E_FAIL;
    (*points)[1] = last.Scaled(scale);
    return S_OK;
  });
}

HRESULT ORNL3dISOGenCreateComponent::GetEndPositionsAndAlignments(ORNPortPoints* points, ORNPortSizes* sizes,
                                                                  ORNPortDirections* alignments) {
  if (!component_ || points == nullptr || sizes == nullptr || alignments == nullptr) return E_INVALIDARG;
  return Compute(key::kEndPositions, [&]() -> HRESULT {
    points->fill(ORNMathPoint());
    sizes->fill(0.0);
    alignments->fill(ORNMathDirection());
    return ReadPortEnds(*points, *sizes, alignments);
  });
}

HRESULT ORNL3dISOGenCreateComponent::GetCentrePoints(int mode, ORNPortPoints* points,
                                                     std::array<ORNMathPoint, 2>* centres) {
  // The mode is judged before the component and the pointers: mode 0 is refused, while mode 3
  // succeeds and leaves the outputs untouched, even on an instance without a component.
  if (mode <= 0) return E_INVALIDARG;
  if (mode > kReturnBend) return S_OK;
  if (!component_) return E_FAIL;
  if (points == nullptr || centres == nullptr) return E_INVALIDARG;
  return Compute(key::kPortData, [&] { return Centres(mode, *points, *centres); });
}

HRESULT ORNL3dISOGenCreateComponent::Centres(int mode, ORNPortPoints& points, std::array<ORNMathPoint, 2>& centres) {
  const double scale = CoOrdsScale();
  // Only the points are cleared here. The centres are written on success alone, so with fewer than
  // two ports the caller's values remain in them.
  points.fill(ORNMathPoint());
  geometry::ComponentPorts ports;
  if (FAILED(ports.Read(component_.Get()))) return E_FAIL;
  if (ports.Count() < 2) return S_OK;
  ORNMathPoint p1, p2;
  ORNMathDirection d1, d2;
  if (FAILED(ports.Position(1, p1)) || FAILED(ports.Position(2, p2))) return E_FAIL;
  // Scaling comes before the lines are built, so the intersection and the centres come out in PCF
  // units without a second conversion.
  p1 = p1.Scaled(scale);
  p2 = p2.Scaled(scale);
  points[0] = p1;
  points[1] = p2;
  if (FAILED(ports.Direction(1, d1)) || FAILED(ports.Direction(2, d2))) return E_FAIL;

  if (mode == kBendCentre) {
    const ORNMathLine line1(p1, d1), line2(p2, d2);
    double t1 = 0.0, t2 = 0.0;
    // With port 1 at (100,0,0) facing (1,0,0) and port 2 at (0,100,0) facing (0,1,0), the axes
    // meet at t1 = -100, which puts the centre at the origin. Parallel or skew axes have no single
    // meeting.
    if (line1.Intersect(line2, -kCentreBound, kCentreBound, kMeetTolerance, t1, t2) != ORNMathLine::Meeting::One) {
      // Regression runs accept a centre at the parameter the intersection left.
      const char* regression = ORNGetEnv(kRegressionInput);
      // A variable that is set but empty counts as not set. As t1 starts at 0, an intersection
      // that leaves it alone puts the centre on port 1.
      if (regression == nullptr || *regression == '\0') {
        why_ = "the axes of its ports 1 and 2 do not meet, so it has no bend centre";
        return E_FAIL;
      }
    }
    centres[0] = line1.EvalPoint(t1);
    return S_OK;
  }
  if (!ORNL3dMathServices::CheckIfVectorsAreParallel(d1.Vector(), d2.Vector(), kParallelTolerance)) {
    why_ = "the directions of its ports 1 and 2 are not parallel, as a return bend's are";
    return E_FAIL;
  }
  // Half the distance between the ends serves as the bend radius, and each centre lies that far
  // back from its port. Ends (0,0,0) and (200,0,0), both facing (0,1,0), give d = 100 and centres
  // (0,-100,0) and (200,-100,0).
  const double d = 0.5 * p1.DistanceTo(p2);
  centres[0] = p1 - d * d1.Vector();
  centres[1] = p2 - d * d2.Vector();
  return S_OK;
}

HRESULT ORNL3dISOGenCreateComponent::GetFabricatedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre,
                                                               ORNMathPoint* branch, ORNBranchSizes* sizes) {
  return BendWithBranch(BendChoice::Fabricated, ends, centre, branch, sizes);
}

HRESULT ORNL3dISOGenCreateComponent::GetTeedBendGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* centre,
                                                         ORNMathPoint* branch, ORNBranchSizes* sizes) {
  return BendWithBranch(BendChoice::Teed, ends, centre, branch, sizes);
}

// The fabricated and teed bends share this path and differ in which meeting on port 1's axis is
// the bend centre. The remaining port becomes the branch.
HRESULT ORNL3dISOGenCreateComponent::BendWithBranch(BendChoice choice, std::array<ORNMathPoint, 2>* ends,
                                                    ORNMathPoint* centre, ORNMathPoint* branch,
                                                    ORNBranchSizes* sizes) {
  if (!component_) return E_FAIL;
  if (ends == nullptr || centre == nullptr || branch == nullptr || sizes == nullptr) return E_INVALIDARG;
  return Compute(key::kFabrication, [&]() -> HRESULT {
    geometry::ComponentPorts ports;
    if (FAILED(ports.Read(component_.Get()))) return E_FAIL;
    // The outputs are not cleared, so a caller can recognise this success without data only by the
    // values it put in beforehand.
    if (!HasPortCount(ports.Count(), 3)) return S_OK;
    ThreePorts three;
    const HRESULT read = ReadThreePorts(ports, three);
    // Sizes are handed over before the result is checked, so those read ahead of a failure still
    // reach the caller. They stay in port order, whichever port turns out to be the branch.
    for (std::size_t i = 0; i < 3; ++i) (*sizes)[i] = three.s[i];
    if (FAILED(read)) return E_FAIL;
    const ORNMathPoint* p = three.p;
    if (choice == BendChoice::Fabricated) {
      ORNMathPoint base;
      if (FAILED(ORNL3dGeometryServices::GetBaseCenter(component_.Get(), base))) return E_FAIL;
    }
    const ORNMathLine line1(p[0], three.d[0]), line2(p[1], three.d[1]), line3(p[2], three.d[2]);
    double t12 = 0.0, t13 = 0.0, unused = 0.0;
    const bool meet12 =
        line1.Intersect(line2, -kBendBound, kBendBound, kMeetTolerance, t12, unused) == ORNMathLine::Meeting::One;
    const bool meet13 =
        line1.Intersect(line3, -kBendBound, kBendBound, kMeetTolerance, t13, unused) == ORNMathLine::Meeting::One;
    if (!meet12 && !meet13) {
      why_ = "the axis of its port 1 meets neither port 2's nor port 3's, so it has no bend centre";
      return E_FAIL;
    }
    bool take12 = meet12 && !meet13;
    // When both axes meet port 1's, the parameters decide. With t12 = -150 and t13 = -50, a
    // fabricated bend runs from port 1 to port 3 with its centre at -50, and a teed bend from port
    // 1 to port 2 with its centre at -150. On a tie the fabricated bend takes port 2 and the teed
    // one port 3.
    if (meet12 && meet13) take12 = choice == BendChoice::Fabricated ? t12 >= t13 : t12 < t13;
    (*ends)[0] = p[0];
    (*ends)[1] = take12 ? p[1] : p[2];
    *branch = take12 ? p[2] : p[1];
    *centre = line1.EvalPoint(take12 ? t12 : t13);
    return S_OK;
  });
}

HRESULT ORNL3dISOGenCreateComponent::GetBranchGeometry(std::array<ORNMathPoint, 2>* ends, ORNMathPoint* branch,
                                                       ORNBranchSizes* sizes, ORNMathDirection* branch_direction) {
  if (!component_) return E_FAIL;
  if (ends == nullptr || branch == nullptr || sizes == nullptr || branch_direction == nullptr) return E_INVALIDARG;
  return Compute(key::kBranches, [&]() -> HRESULT {
    geometry::ComponentPorts ports;
    if (FAILED(ports.Read(component_.Get()))) return E_FAIL;
    if (!HasPortCount(ports.Count(), 3)) return S_OK;
    ThreePorts three;
    if (FAILED(ReadThreePorts(ports, three))) return E_FAIL;
    // The run pairs in the order they are tried, and the branch port each leaves.
    constexpr int kPairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {0, 2, 1}};
    for (const auto& pair : kPairs) {
      // The first opposite pair wins. Directions (1,0,0), (0,1,0), (-1,0,0) give 0 for ports 1-2
      // and 2-3, then -1 for 1-3, so port 2 is the branch and its size comes last.
      const double dot = three.d[pair[0]].Vector().Dot(three.d[pair[1]].Vector());
      // Written as a negated range so that a product that is not a number is skipped as well.
      if (!(dot > kRunDotLow && dot < kRunDotHigh)) continue;
      (*ends)[0] = three.p[pair[0]];
      (*ends)[1] = three.p[pair[1]];
      *branch = three.p[pair[2]];
      *branch_direction = three.d[pair[2]];
      *sizes = {three.s[pair[0]], three.s[pair[1]], three.s[pair[2]]};
      return S_OK;
    }
    // Three ports without an opposite pair also count as success, with the outputs left as the
    // caller set them.
    return S_OK;
  });
}

HRESULT ORNL3dISOGenCreateComponent::GetSetOnBranchGeometry(ORNBaseUnknown* route, ORNBaseUnknown* point,
                                                            ORNMathPoint* branch_point, ORNMathPoint* point_on_route,
                                                            double* branch_size, double* route_size,
                                                            ORNBaseUnknown** /*object*/) {
  if (!component_ || route == nullptr || point == nullptr) return E_FAIL;
  if (branch_point == nullptr || point_on_route == nullptr || branch_size == nullptr || route_size == nullptr)
    return E_INVALIDARG;
  return Compute(key::kBranches, [&]() -> HRESULT {
    const double scale = CoOrdsScale();
    ORNMathPoint p;
    // The point is read in this component's context and stays in host units through the
    // conversions and the projection; scaling is applied only to the two results.
    if (FAILED(ORNEnsGeometryServices::GetMathPoint(point, component_.Get(), p))) return E_FAIL;
    auto l3d = Query<ORNIL3dRoute>(route);
    if (!l3d) return E_FAIL;
    ORNPtr<ORNBaseUnknown> geom;
    if (FAILED(l3d->GetGeomRoute(geom.Put())) || !geom) return E_FAIL;
    auto geom_route = Query<ORNIL3gGeomRoute>(geom);
    ORNPtr<ORNBaseUnknown> curve;
    if (!geom_route || FAILED(geom_route->GetCurve(curve.Put())) || !curve) return E_FAIL;
    // The curve lies in the route's own axes.
    ORNMathPoint local, projected, q;
    if (FAILED(ORNEnsGeometryServices::ConvertGlobalToLocal(route, p, local)) ||
        FAILED(ORNEnsGeometryServices::GetPointProjectionOnCurve(curve.Get(), local, projected)) ||
        FAILED(ORNEnsGeometryServices::ConvertLocalToGlobal(route, projected, q)))
      return E_FAIL;
    // Sizes that cannot be read leave the caller's values.
    (void)GetNominalSize(component_, branch_size);
    (void)GetNominalSize(ORNPtr<ORNBaseUnknown>(route), route_size);
    *branch_point = p.Scaled(scale);
    *point_on_route = q.Scaled(scale);
    // A size that could not be read has still been logged by GetNominalSize, although this
    // operation succeeds.
    return S_OK;
  });
}

// Serves callers and the other operations here alike. A failure is logged under this component's
// id even when the object is one of its ports, and "<Unset>" succeeds without writing the size.
HRESULT ORNL3dISOGenCreateComponent::GetNominalSize(ORNPtr<ORNBaseUnknown> object, double* size) {
  if (!object) return E_FAIL;
  if (size == nullptr) return E_INVALIDARG;
  return Compute(key::kNominalSize,
                 [&] { return geometry::ReadNominalSize(object.Get(), pcf::LatestRunUnits().BoreScale(), *size, &why_); });
}
