// Geometry of the design model: a part's ports, route points and bend radii,
// placement, reference axis and specification, and the geometry services on
// host point objects and route curves.
#include <cmath>
#include <limits>

#include "filehost/model/design_object.h"
#include "filehost/model/design_port.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"

namespace filehost {
namespace {

ORNMathAxis AxisOf(const ObjectData& o) {
  const Frame f = o.frame ? *o.frame : Frame{};
  return ORNMathAxis{f.origin, f.x, f.y, f.z};
}

// A point of the design (a route point, a branch point) as a host object.
class PointObject final : public orn::RefCounted, public ORNISpecObject {
 public:
  PointObject(ORNPtr<ORNBaseUnknown> owner, const ORNMathPoint& position)
      : owner_(std::move(owner)), position_(position) {}
  ORN_IMPLEMENT_UNKNOWN(ORNISpecObject)
  const ORNMathPoint& Position() const { return position_; }

 private:
  ORNPtr<ORNBaseUnknown> owner_;
  ORNMathPoint position_;
};

// The polyline a route follows, in the route's own axes.
class CurveObject final : public orn::RefCounted, public ORNBaseUnknown {
 public:
  explicit CurveObject(std::vector<ORNMathPoint> points) : points_(std::move(points)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNBaseUnknown)

  ORNMathPoint Nearest(const ORNMathPoint& p) const {
    ORNMathPoint best = points_.front();
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      const ORNMathVector span = points_[i + 1] - points_[i];
      const double length2 = span.SquaredLength();
      double t = length2 > 0 ? (p - points_[i]).Dot(span) / length2 : 0.0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const ORNMathPoint q = points_[i] + t * span;
      if (const double d = q.DistanceTo(p); d < best_distance) {
        best_distance = d;
        best = q;
      }
    }
    return best;
  }

 private:
  std::vector<ORNMathPoint> points_;
};

class GeomRouteObject final : public orn::RefCounted, public ORNIL3gGeomRoute {
 public:
  explicit GeomRouteObject(std::vector<ORNMathPoint> points) : points_(std::move(points)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNIL3gGeomRoute)
  HRESULT GetCurve(ORNBaseUnknown** curve) override {
    if (curve == nullptr) return E_INVALIDARG;
    *curve = nullptr;
    if (InjectedOrClosed("ORNIL3gGeomRoute::GetCurve")) return E_FAIL;
    *curve = MakeObject<CurveObject>(points_).Detach();
    return S_OK;
  }

 private:
  std::vector<ORNMathPoint> points_;
};

class AxisSystemObject final : public orn::RefCounted, public ORNIMf3DAxisSystem, public ORNIAlias {
 public:
  explicit AxisSystemObject(const AxisData& axis) : axis_(axis) {}
  ORN_IMPLEMENT_UNKNOWN(ORNIMf3DAxisSystem, ORNIAlias)
  HRESULT GetVectors(ORNMathVector* x, ORNMathVector* y) override {
    if (x == nullptr || y == nullptr) return E_INVALIDARG;
    if (InjectedOrClosed("ORNIMf3DAxisSystem::GetVectors")) return E_FAIL;
    *x = axis_.x;
    *y = axis_.y;
    return S_OK;
  }
  HRESULT GetAlias(ORNUnicodeString* alias) override {
    if (alias == nullptr) return E_INVALIDARG;
    *alias = ORNUnicodeString(ORN_FLUID_REFERENCE_AXIS);
    return S_OK;
  }

 private:
  AxisData axis_;
};

class SpecificationObject final : public orn::RefCounted, public ORNBaseUnknown {
 public:
  explicit SpecificationObject(std::string name) : name_(std::move(name)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNBaseUnknown)
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

const ObjectData& At(const ModelData& m, ObjectIndex i) { return m.objects[static_cast<std::size_t>(i)]; }

}  // namespace

ORNListValORNBaseUnknown_var DesignObject::ConnectionPorts() {
  const ObjectData& d = Data();
  ORNListValORNBaseUnknown_var out;
  for (std::size_t i = 0; i < d.ports.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // Tapping ports are not ends of the part.
    bool tapping = false;
    if (d.tapping)
      for (std::int32_t t : d.tapping->ports) tapping = tapping || t == index;
    if (!tapping) out.Append(MakePort(*this, index));
  }
  return out;
}

HRESULT DesignObject::ListPorts(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* ports) {
  if (ports == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsPorts::ListPorts")) return E_FAIL;
  if (type_name.IsEmpty()) return E_INVALIDARG;
  *ports = ConnectionPorts();
  return S_OK;
}

HRESULT DesignObject::ListPortsOfKind(const ORNUnicodeString& type_name, const int* kind,
                                      ORNListValORNBaseUnknown_var* ports, int /*reserved*/) {
  if (ports == nullptr || kind == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsPorts::ListPortsOfKind")) return E_FAIL;
  // The file holds connection ports only (and tapping ports, which are no kind of their own here).
  if (type_name.IsEmpty() || *kind != ORNIEnsPorts::kConnectionPorts) return E_INVALIDARG;
  *ports = ConnectionPorts();
  return S_OK;
}

HRESULT DesignObject::GetNumberOfPoints(int* count) {
  if (count == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dRoute::GetNumberOfPoints") || !Data().route) return E_FAIL;
  *count = static_cast<int>(Data().route->points.size());
  return S_OK;
}

HRESULT DesignObject::GetRoutePoint(int index, ORNBaseUnknown** point) {
  if (point == nullptr) return E_INVALIDARG;
  *point = nullptr;
  if (InjectedOrClosed("ORNIL3dRoute::GetRoutePoint") || !Data().route) return E_FAIL;
  const auto& pts = Data().route->points;
  if (index < 1 || static_cast<std::size_t>(index) > pts.size()) return E_INVALIDARG;
  *point = MakeObject<PointObject>(Other(index_), pts[static_cast<std::size_t>(index - 1)]).Detach();
  return S_OK;
}

HRESULT DesignObject::GetPointBendRadius(int index, double* radius) {
  if (radius == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dRoute::GetPointBendRadius") || !Data().route) return E_FAIL;
  const auto& radii = Data().route->bend_radii;
  if (index < 1 || static_cast<std::size_t>(index) > radii.size()) return E_FAIL;
  const auto& r = radii[static_cast<std::size_t>(index - 1)];
  if (!r) return E_FAIL;
  *radius = *r;
  return S_OK;
}

HRESULT DesignObject::GetDefaultBendRadius(double* radius) {
  if (radius == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dRoute::GetDefaultBendRadius") || !Data().route || !Data().route->bend_radius) return E_FAIL;
  *radius = *Data().route->bend_radius;
  return S_OK;
}

HRESULT DesignObject::GetGeomRoute(ORNBaseUnknown** geom_route) {
  if (geom_route == nullptr) return E_INVALIDARG;
  *geom_route = nullptr;
  if (InjectedOrClosed("ORNIL3dRoute::GetGeomRoute") || !Data().route) return E_FAIL;
  // The curve lies in the route's own axes, as the host's does.
  const ORNMathAxis axis = AxisOf(Data());
  std::vector<ORNMathPoint> local;
  for (const ORNMathPoint& p : Data().route->points) {
    const ORNMathVector w = p - axis.origin;
    local.emplace_back(w.Dot(axis.x), w.Dot(axis.y), w.Dot(axis.z));
  }
  *geom_route = static_cast<ORNIL3gGeomRoute*>(MakeObject<GeomRouteObject>(std::move(local)).Detach());
  return S_OK;
}

HRESULT DesignObject::ListRouteSupports(ORNListValORNBaseUnknown_var* supports, ORNListValInt* points) {
  if (supports == nullptr || points == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dRoute::ListRouteSupports") || !Data().route) return E_FAIL;
  ORNListValORNBaseUnknown_var found;
  ORNListValInt at;
  for (const RouteSupport& s : Data().route->supports) {
    found.Append(s.support == kNoObject ? ORNPtr<ORNBaseUnknown>() : Other(s.support));
    at.Append(s.point);
  }
  *supports = std::move(found);
  *points = std::move(at);
  return S_OK;
}

HRESULT DesignObject::GetSplitPoints(ORNListValORNMathPoint* points) {
  if (points == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsManagePCFSplitPoint::GetSplitPoints") || !Data().route) return E_FAIL;
  ORNListValORNMathPoint out;
  for (const ORNMathPoint& p : Data().route->split_points) out.Append(p);
  *points = std::move(out);
  return S_OK;
}

HRESULT DesignObject::GetInsulationExtremities(ORNListValORNBaseUnknown_var* ends) {
  if (ends == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIL3dInsulationRoute::GetInsulationExtremities") || !Data().Has(ObjectKind::Insulation))
    return E_FAIL;
  ORNListValORNBaseUnknown_var out;
  for (const ORNMathPoint& p : Data().extremities)
    out.Append(ORNPtr<ORNBaseUnknown>(static_cast<ORNISpecObject*>(MakeObject<PointObject>(Other(index_), p).Get())));
  *ends = std::move(out);
  return S_OK;
}

HRESULT DesignObject::GetAbsPosition(ORNMathAxis* position) {
  if (position == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIFluMovable::GetAbsPosition")) return E_FAIL;
  *position = AxisOf(Data());
  return S_OK;
}

HRESULT DesignObject::GetAllChildren(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* children) {
  if (children == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIDescendants::GetAllChildren")) return E_FAIL;
  ORNListValORNBaseUnknown_var out;
  if (type_name.View() == ORN_AXIS_SYSTEM_TYPE) {
    // A part's design is its reference's, unless the part states its own axis.
    const ObjectData& d = Data();
    const auto* axis = &d.reference_axis;
    if (!*axis && d.reference != kNoObject) axis = &At(*model_, d.reference).reference_axis;
    if (*axis) out.Append(ORNPtr<ORNBaseUnknown>(static_cast<ORNIMf3DAxisSystem*>(MakeObject<AxisSystemObject>(**axis).Get())));
  }
  *children = std::move(out);
  return S_OK;
}

HRESULT DesignObject::HasTapping(bool* yes) {
  if (yes == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsTappingPart::HasTapping")) return E_FAIL;
  *yes = Data().tapping.has_value();
  return S_OK;
}

HRESULT DesignObject::IsTappingAtKeyPoint(bool* yes) {
  if (yes == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsTappingPart::IsTappingAtKeyPoint")) return E_FAIL;
  *yes = Data().tapping && Data().tapping->at_key_point;
  return S_OK;
}

HRESULT DesignObject::ListTappingPorts(const ORNUnicodeString& name, ORNListValORNBaseUnknown_var* ports,
                                       ORNListValORNBaseUnknown_var* parts) {
  if (ports == nullptr || parts == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsTappingPart::ListTappingPorts")) return E_FAIL;
  ORNListValORNBaseUnknown_var found;
  if (Data().tapping)
    for (std::int32_t t : Data().tapping->ports)
      if (name.IsEmpty() || Data().ports[static_cast<std::size_t>(t)].name == name.View())
        found.Append(MakePort(*this, t));
  *ports = std::move(found);
  ORNListValORNBaseUnknown_var covered;
  covered.Append(Other(index_));
  *parts = std::move(covered);
  return S_OK;
}

HRESULT DesignObject::GetSpecification(const ORNUnicodeString& /*resource_name*/, ORNBaseUnknown** specification) {
  if (specification == nullptr) return E_INVALIDARG;
  *specification = nullptr;
  if (InjectedOrClosed("ORNIEnsPhysical::GetSpecification")) return E_FAIL;
  const ObjectData& d = Data();
  const auto* spec = &d.specification;
  if (!*spec && d.pipeline != kNoObject) spec = &At(*model_, d.pipeline).specification;
  if (!*spec || (*spec)->empty()) return E_FAIL;
  *specification = MakeObject<SpecificationObject>(**spec).Detach();
  return S_OK;
}

}  // namespace filehost

namespace {

using filehost::DesignObject;

HRESULT PointPosition(ORNBaseUnknown* point, std::string_view operation, ORNMathPoint& position) {
  if (filehost::InjectedOrClosed(operation)) return E_FAIL;
  if (point == nullptr) return E_INVALIDARG;
  if (const auto* port = filehost::PortObject::From(point)) {
    // A port is a point too: where the part connects.
    position = port->Position();
    return S_OK;
  }
  const auto* p = dynamic_cast<const filehost::PointObject*>(point);
  if (p == nullptr) return E_FAIL;
  position = p->Position();
  return S_OK;
}

HRESULT AxisOfContext(ORNBaseUnknown* context, std::string_view operation, ORNMathAxis& axis) {
  if (filehost::InjectedOrClosed(operation)) return E_FAIL;
  if (context == nullptr) return E_INVALIDARG;
  const DesignObject* d = DesignObject::From(context);
  if (d == nullptr) return E_FAIL;
  axis = filehost::AxisOf(d->Data());
  return S_OK;
}

}  // namespace

HRESULT ORNEnsGeometryServices::GetMathPoint(ORNBaseUnknown* point, ORNBaseUnknown* /*context*/,
                                             ORNMathPoint& position) {
  // One product tree: a point is where it is in every context.
  return PointPosition(point, "ORNEnsGeometryServices::GetMathPoint", position);
}

HRESULT ORNL3dGeometryServices::GetMathPoint(ORNBaseUnknown* point, ORNBaseUnknown* /*context*/,
                                             ORNMathPoint& position) {
  return PointPosition(point, "ORNL3dGeometryServices::GetMathPoint", position);
}

HRESULT ORNEnsGeometryServices::ConvertGlobalToLocal(ORNBaseUnknown* context, const ORNMathPoint& global,
                                                     ORNMathPoint& local) {
  ORNMathAxis axis;
  if (const HRESULT hr = AxisOfContext(context, "ORNEnsGeometryServices::ConvertGlobalToLocal", axis); FAILED(hr))
    return hr;
  const ORNMathVector w = global - axis.origin;
  local = ORNMathPoint(w.Dot(axis.x), w.Dot(axis.y), w.Dot(axis.z));
  return S_OK;
}

HRESULT ORNEnsGeometryServices::ConvertLocalToGlobal(ORNBaseUnknown* context, const ORNMathPoint& local,
                                                     ORNMathPoint& global) {
  ORNMathAxis axis;
  if (const HRESULT hr = AxisOfContext(context, "ORNEnsGeometryServices::ConvertLocalToGlobal", axis); FAILED(hr))
    return hr;
  global = axis.origin + axis.ToGlobal(ORNMathVector(local.x(), local.y(), local.z()));
  return S_OK;
}

HRESULT ORNEnsGeometryServices::GetPointProjectionOnCurve(ORNBaseUnknown* curve, const ORNMathPoint& point,
                                                          ORNMathPoint& projected) {
  if (filehost::InjectedOrClosed("ORNEnsGeometryServices::GetPointProjectionOnCurve")) return E_FAIL;
  if (curve == nullptr) return E_INVALIDARG;
  const auto* c = dynamic_cast<const filehost::CurveObject*>(curve);
  if (c == nullptr) return E_FAIL;
  projected = c->Nearest(point);
  return S_OK;
}

HRESULT ORNL3dGeometryServices::GetBaseCenter(ORNBaseUnknown* component, ORNMathPoint& centre) {
  ORNMathAxis axis;
  if (const HRESULT hr = AxisOfContext(component, "ORNL3dGeometryServices::GetBaseCenter", axis); FAILED(hr)) return hr;
  centre = axis.origin;
  return S_OK;
}

HRESULT ORNEnsPRMSpecification::GetSpecName(ORNBaseUnknown* specification, ORNUnicodeString& name) {
  if (filehost::InjectedOrClosed("ORNEnsPRMSpecification::GetSpecName")) return E_FAIL;
  if (specification == nullptr) return E_INVALIDARG;
  const auto* s = dynamic_cast<const filehost::SpecificationObject*>(specification);
  if (s == nullptr) return E_FAIL;
  name = ORNUnicodeString(s->Name());
  return S_OK;
}
