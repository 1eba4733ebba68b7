// Branch connections of a routed pipe, from the branch ports its ends are
// set onto.
#include "geometry/route_branches.h"

#include <cstdlib>
#include <string>

#include "host/branches.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/object_model.h"

namespace geometry {
namespace {

// Finds the branch connections of a routed pipe, seen from either side. Seen from the pipe, each
// of its ends is followed to the port it is connected to and on to that port's owner, the header,
// and the connection is then classified from branch settings and section sizes. Seen from the
// header, its own branch ports are walked and those on bends kept with route point, global
// position and attached part. The two listings complement each other: an end reported as on a
// header's bend is skipped by the first and belongs to the second. Results go to the caller's
// vectors, which are cleared first.
constexpr const char* kSetOnKeyword = "TEE-SET-ON";
constexpr const char* kStubKeyword = "TEE-STUB";
constexpr double kExpectedOffsetTolerance = 0.001;

// A number attribute of `object` viewed as a member of its own type, in host units.
HRESULT ReadNumber(ORNBaseUnknown* object, const ORNUnicodeString& type_name, const char* name, double& value) {
  // The attribute view is asked for under the type name handed in, so the same object can be read
  // as a member of whichever type the caller names.
  auto ens = Query<ORNIEnsObject>(object);
  ORNPtr<ORNIEnsAttribute> attributes;
  if (!ens || FAILED(ens->GetTypeInterface(type_name, ORNIEnsAttribute::IID, attributes.PutVoid())) || !attributes)
    return E_FAIL;
  ORNPtr<ORNICkeParm> parm;
  if (FAILED(attributes->GetAttributeParm(ORNUnicodeString(name), parm.Put())) || !parm) return E_FAIL;
  const std::string text = parm->GetValueText().Utf8();
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character that is no part of a number, so "12.5mm" reads as 12.5.
  // Only a text that does not start with a number, an empty one included, fails.
  return end == text.c_str() ? E_FAIL : S_OK;
}

// Outside diameter (a duct's or raceway's height) and wall thickness.
HRESULT ReadSection(ORNBaseUnknown* object, const ORNUnicodeString& route_type, double& diameter, double& wall) {
  const bool rectangular = route_type.View() == "ORNHVAC" || route_type.View() == "ORNRaceway";
  if (FAILED(ReadNumber(object, route_type, rectangular ? "V_Height" : "V_OutsideDiameter", diameter))) return E_FAIL;
  return ReadNumber(object, route_type, "V_WallThickness", wall);
}

}  // namespace

// Works in two passes: first the offset is compared with what the header's manager expects for
// each kind, then, if no kind matches, with the header's radius and the walls. `angle` is written
// only together with a kind other than None, so a caller must look at `kind` before using it, even
// on S_OK.
HRESULT ClassifyBranchConnection(ORNBaseUnknown* route, ORNBaseUnknown* branch_part, ORNBaseUnknown* branch_port,
                                 double& angle, BranchKind& kind) {
  if (route == nullptr || branch_part == nullptr || branch_port == nullptr) return E_INVALIDARG;
  auto manager = Query<ORNIEnsBranchPortsMgr>(branch_part);
  if (!manager) return E_FAIL;
  auto ens = Query<ORNIEnsObject>(route);
  ORNUnicodeString route_type;
  if (!ens || FAILED(ens->GetTypeName(&route_type)) || route_type.IsEmpty()) return E_FAIL;
  double route_diameter = 0, route_wall = 0;
  if (FAILED(ReadSection(route, route_type, route_diameter, route_wall))) return E_FAIL;
  ORNBranchSettings settings;
  if (FAILED(ORNFluBranchServices::GetBranchSettings(branch_port, settings))) return E_FAIL;
  // An offset the manager expects for a kind names that kind, set-on first.
  if (settings.offset_length * 1000.0 > 0.0) {
    // The enumerator values are passed to the host as its kind numbers, so they must stay 1, 2 and
    // 3. The order matters when two kinds expect nearly the same offset: the earlier one wins. A
    // failed computation just moves on to the next kind.
    for (const BranchKind k : {BranchKind::SetOn, BranchKind::StubInside, BranchKind::StubThroughWall}) {
      double expected = 0.0;
      if (SUCCEEDED(manager->ComputeExpectedOffset(route_type, static_cast<int>(k), settings.angle, route_diameter,
                                                   route_wall, 0.0, &expected)) &&
          ORNL3dMathServices::IsEqual(expected, settings.offset_length, kExpectedOffsetTolerance)) {
        kind = k;
        angle = settings.angle;
        return S_OK;
      }
    }
  }
  double header_diameter = 0, header_wall = 0;
  // The header is read under the route's type name, so both sections come from the same attribute
  // names.
  if (FAILED(ReadSection(branch_part, route_type, header_diameter, header_wall))) return E_FAIL;
  const double r = 0.5 * header_diameter;
  const double h = settings.offset_length > 0 ? settings.offset_length : r;
  // With a header diameter of 100, r is 50. For a route wall of 5 and a header wall of 6, h = 50
  // is set-on, 47 lies above 45 and is a stub through the wall, 43 lies below 44 and is a stub
  // inside, and 44.5 meets no test and gives None. The order decides where the ranges overlap.
  if (h >= r) kind = BranchKind::SetOn;
  else if (r - route_wall < h) kind = BranchKind::StubThroughWall;
  else if (h < r - header_wall) kind = BranchKind::StubInside;
  else kind = BranchKind::None;
  if (kind != BranchKind::None) angle = settings.angle;
  return S_OK;
}

HRESULT ListRouteBranches(ORNBaseUnknown* route, ORNICluISOAttributeMapping* mapping,
                          std::vector<RouteBranchConnection>& branches) {
  branches.clear();
  if (route == nullptr || mapping == nullptr) return E_INVALIDARG;
  auto ends_of = Query<ORNIEnsRoute>(route);
  // The 3D route view is queried only to prove that the part has one; the ends come from the other
  // interface.
  if (!ends_of || !Query<ORNIL3dRoute>(route)) return E_FAIL;
  ORNListValORNBaseUnknown_var ends;
  if (FAILED(ends_of->GetRouteExtremities(&ends))) return E_FAIL;
  for (const auto& end : ends) {
    ORNPtr<ORNBaseUnknown> branch_port;
    if (!end || FAILED(ORNEnsProdLinkServices::GetPortConnectedPort(end.Get(), branch_port)) || !branch_port) continue;
    auto as_port = Query<ORNIEnsPort>(branch_port.Get());
    ORNPtr<ORNBaseUnknown> header;
    if (!as_port || FAILED(as_port->GetOwner(header.Put())) || !header) continue;
    if (!Query<ORNIEnsBranchPortsMgr>(header.Get())) continue;  // an ordinary end connection
    // Branches on a bend of the header are the header's teed bends.
    int on_bend = 0;
    // Only a successful answer of 1 skips the end. If the question fails, the end goes on to be
    // classified like one off the bends.
    if (SUCCEEDED(ORNFluBranchServices::IsBranchPortOnBend(header.Get(), branch_port.Get(), &on_bend)) && on_bend == 1)
      continue;
    double angle = 0;
    BranchKind kind = BranchKind::None;
    // An end that cannot be classified is left out without failing the call, so one unreadable
    // connection does not cost the others.
    if (FAILED(ClassifyBranchConnection(route, header.Get(), branch_port.Get(), angle, kind)) ||
        kind == BranchKind::None)
      continue;
    branches.push_back({header, end, angle, kind == BranchKind::SetOn ? kSetOnKeyword : kStubKeyword});
  }
  return S_OK;
}

HRESULT ListBendBranches(ORNBaseUnknown* route, std::vector<BendBranch>& branches) {
  branches.clear();
  if (route == nullptr) return E_INVALIDARG;
  auto manager = Query<ORNIEnsBranchPortsMgr>(route);
  if (!manager) return S_OK;
  ORNListValORNBaseUnknown_var objects, ports;
  std::vector<ORNMathPoint> points;
  // The three lists are parallel, so they are usable only when their lengths agree; otherwise
  // indexing one by another's position would pair the wrong entries.
  if (FAILED(manager->ListBranchPorts(&objects, &ports, &points)) || objects.Size() == 0 ||
      objects.Size() != ports.Size() || static_cast<std::size_t>(objects.Size()) != points.size())
    return S_OK;
  for (int i = 1; i <= objects.Size(); ++i) {
    ORNBaseUnknown* object = objects.At1(i).Get();
    ORNBaseUnknown* port = ports.At1(i).Get();
    if (object == nullptr || port == nullptr) continue;
    int on_bend = 0;
    if (FAILED(ORNFluBranchServices::IsBranchPortOnBend(route, port, &on_bend)) || on_bend != 1) continue;
    ORNBranchSettings settings;
    BendBranch b;
    // Route points count from 1 and 0 means between points, so a port on a bend must name a real
    // one for the caller to match it. Failing here or below leaves the branches already gathered
    // in the vector, so use it only on success.
    if (FAILED(ORNFluBranchServices::GetBranchSettings(port, settings)) || settings.route_point < 1) return E_FAIL;
    b.route_point = settings.route_point;
    // The host lists count from 1 and the vector from 0: entry i of the lists belongs to points[i
    // - 1].
    if (FAILED(ORNEnsGeometryServices::ConvertLocalToGlobal(route, points[static_cast<std::size_t>(i - 1)], b.position)))
      return E_FAIL;
    constexpr int kConnectableMode = 2;
    if (FAILED(ORNEnsProdLinkServices::GetPortConnectable(object, kConnectableMode, b.part)) || !b.part) return E_FAIL;
    branches.push_back(std::move(b));
  }
  return S_OK;
}

}  // namespace geometry
