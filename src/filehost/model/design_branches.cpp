// Branch ports of model.json routes: the route's branch ports manager, the
// branch port objects and what the branch services say of them.
#include "filehost/model/design_branches.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "filehost/model/design_port.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"

namespace filehost {
namespace {

// Presents the branches of a route as port objects and answers the branch services about them.
// MakeBranchPort checks the index and builds a BranchPortObject that holds its owner and a branch
// number; name, angle and offset are read from the owner's route on demand. ListBranchPorts and
// BranchPortOfPart both obtain their ports that way, and the services at the end turn a host
// object back into a branch port before they read it.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The counted owner_ keeps the object behind the raw owner_data_ alive. It is declared first and
// so initialised first, which the call to From relies on. The index is not checked here: Data()
// depends on MakeBranchPort having done so.
BranchPortObject::BranchPortObject(ORNPtr<ORNBaseUnknown> owner, std::int32_t index)
    : owner_(std::move(owner)), owner_data_(DesignObject::From(owner_.Get())), index_(index) {}

const BranchPortObject* BranchPortObject::From(ORNBaseUnknown* object) {
  return orn::ExactCast<BranchPortObject>(object);
}

ORNPtr<ORNBaseUnknown> MakeBranchPort(const DesignObject& owner, std::int32_t index) {
  const auto& route = owner.Data().route;
  if (!route || index < 0 || static_cast<std::size_t>(index) >= route->branches.size()) return {};
  auto port = MakeObject<BranchPortObject>(owner.Other(owner.Index()), index);
  return ORNPtr<ORNBaseUnknown>(port->Base());
}

// Goes from the part's side to the route's: the model's lookup names the route object and the
// branch number, from which the port is built anew.
ORNPtr<ORNBaseUnknown> BranchPortOfPart(const DesignObject& part, std::int32_t port) {
  const ModelData::BranchSpot* spot = part.Model().FindBranchOf(part.Index(), port);
  if (spot == nullptr) return {};
  auto owner = part.Other(spot->route);
  if (const auto* route_object = DesignObject::From(owner.Get())) return MakeBranchPort(*route_object, spot->branch);
  return {};
}

HRESULT BranchPortObject::QueryInterface(const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Asked before any matching, so an injected refusal looks to the caller just like an interface
  // that is not supported.
  if (InterfaceRefused(kBranchPortType, iid.name)) return E_NOINTERFACE;
  void* p = nullptr;
  // The base interface is answered with the ORNIEnsObject part, the same one Base() returns, so
  // both give one pointer to compare for identity.
  if (iid == ORNBaseUnknown::IID || iid == ORNIEnsObject::IID) p = static_cast<ORNIEnsObject*>(this);
  else if (iid == ORNIEnsPort::IID) p = static_cast<ORNIEnsPort*>(this);
  else if (iid == ORNIPLMPort::IID) p = static_cast<ORNIPLMPort*>(this);
  if (p == nullptr) return E_NOINTERFACE;
  // The reference handed out belongs to the caller; the failure paths above return without taking
  // one.
  AddRef();
  *out = p;
  return S_OK;
}

HRESULT BranchPortObject::GetTypeName(ORNUnicodeString* type_name) {
  if (type_name == nullptr) return E_INVALIDARG;
  *type_name = ORNUnicodeString(kBranchPortType);
  return S_OK;
}

HRESULT BranchPortObject::GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // The type name only has to be non-empty; beyond that it does not affect the answer.
  if (type_name.IsEmpty()) return E_INVALIDARG;
  return QueryInterface(iid, out);
}

HRESULT BranchPortObject::GetPortName(ORNUnicodeString* name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = ORNUnicodeString(Data().name);
  return S_OK;
}

HRESULT BranchPortObject::GetOwner(ORNBaseUnknown** owner) {
  // The pointer comes from detaching a temporary copy of owner_, so the caller gets a reference of
  // its own and the port keeps its owner.
  if (owner == nullptr) return E_INVALIDARG;
  *owner = ORNPtr<ORNBaseUnknown>(owner_).Detach();
  return S_OK;
}

HRESULT DesignObject::ListBranchPorts(ORNListValORNBaseUnknown_var* branch_objects,
                                      ORNListValORNBaseUnknown_var* branch_ports,
                                      std::vector<ORNMathPoint>* local_points) {
  if (branch_objects == nullptr || branch_ports == nullptr || local_points == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsBranchPortsMgr::ListBranchPorts") || !Data().route) return E_FAIL;
  // Built locally and moved out only at the end, so a failed conversion leaves the caller's lists
  // untouched. The three lists run in parallel, and the same port object stands in both object
  // lists.
  ORNListValORNBaseUnknown_var objects, ports;
  std::vector<ORNMathPoint> points;
  const auto& branches = Data().route->branches;
  for (std::size_t i = 0; i < branches.size(); ++i) {
    auto port = MakeBranchPort(*this, static_cast<std::int32_t>(i));
    ORNMathPoint local;
    if (FAILED(ORNEnsGeometryServices::ConvertGlobalToLocal(Base(), branches[i].point, local)))
      return E_FAIL;
    objects.Append(port);
    ports.Append(port);
    points.push_back(local);
  }
  *branch_objects = std::move(objects);
  *branch_ports = std::move(ports);
  *local_points = std::move(points);
  return S_OK;
}

HRESULT DesignObject::ComputeExpectedOffset(const ORNUnicodeString& /*route_type*/, int kind, double /*angle*/,
                                            double /*diameter*/, double /*wall*/, double allowance, double* offset) {
  if (offset == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsBranchPortsMgr::ComputeExpectedOffset") || !Data().route) return E_FAIL;
  // This route's outside radius and wall: a set-on's end stands on the
  // outside, a stub's halfway through the wall (2) or on the bore (1).
  // The branch's own section and angle do not move its end off this axis.
  const std::string* diameter = AttributeValue("V_OutsideDiameter");
  // V_Height stands in when the route has no outside diameter; it is halved in the same way.
  if (diameter == nullptr) diameter = AttributeValue("V_Height");
  const std::string* wall = AttributeValue("V_WallThickness");
  if (diameter == nullptr || wall == nullptr) return E_FAIL;
  char* end = nullptr;
  const double r = 0.5 * std::strtod(diameter->c_str(), &end);
  // No number at the start of the text is a failure. Text after the number is ignored, so 114.3 mm
  // reads as 114.3.
  if (end == diameter->c_str()) return E_FAIL;
  const double t = std::strtod(wall->c_str(), &end);
  if (end == wall->c_str()) return E_FAIL;
  // With diameter 100, wall 10 and allowance 2, kind 3 gives 52, kind 2 gives 47 and kind 1 gives
  // 42. Other kinds are rejected only here, so a missing attribute is reported first.
  switch (kind) {
    case 3:
      *offset = r + allowance;
      return S_OK;
    case 2:
      *offset = r - 0.5 * t + allowance;
      return S_OK;
    case 1:
      *offset = r - t + allowance;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

}  // namespace filehost

HRESULT ORNFluBranchServices::IsBranchPortOnBend(ORNBaseUnknown* route, ORNBaseUnknown* port, int* answer) {
  if (answer == nullptr || route == nullptr) return E_INVALIDARG;
  if (filehost::InjectedOrClosed("ORNFluBranchServices::IsBranchPortOnBend")) return E_FAIL;
  const auto* branch = filehost::BranchPortObject::From(port);
  if (branch == nullptr) return E_FAIL;
  // The points come from the port's own owner; the route argument is only tested for null. With
  // four points, a route_point of 2 or 3 answers 1, while 1 and 4, the ends, answer 0.
  const auto n = static_cast<std::int32_t>(branch->Owner().Data().route->points.size());
  const std::int32_t at = branch->Data().route_point;
  *answer = at > 1 && at < n ? 1 : 0;
  return S_OK;
}

HRESULT ORNFluBranchServices::GetBranchSettings(ORNBaseUnknown* port, ORNBranchSettings& settings) {
  if (filehost::InjectedOrClosed("ORNFluBranchServices::GetBranchSettings")) return E_FAIL;
  const auto* branch = filehost::BranchPortObject::From(port);
  if (branch == nullptr) return E_FAIL;
  // The file's degrees become radians, 90 giving about 1.571. The settings are written only after
  // the checks above, so a failed call leaves them alone.
  settings.angle = branch->Data().angle_degrees * filehost::kPi / 180.0;
  settings.offset_length = branch->Data().offset_length;
  settings.route_point = branch->Data().route_point;
  return S_OK;
}
