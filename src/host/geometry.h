// Design-model geometry of the host: ports, routes, placements and the
// geometry services the component geometry reads. Positions are host
// millimetres in global co-ordinates. Declared here, defined by the host.
#pragma once

#include "host/geometry_math.h"
#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNIPLMNavOccurrence;

// A part's ports, in the order the host lists them for the part's type:
// port 1 first; tapping ports are not listed (ORNIEnsTappingPart has them).
class ORNIEnsPorts : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsPorts);
  virtual HRESULT ListPorts(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* ports) = 0;
  // The ports of one kind, handed by address, in the host's order; `reserved`
  // is 0. Kind kConnectionPorts lists the ports the part connects by, as
  // ListPorts does; a kind the host does not know is E_INVALIDARG.
  static constexpr int kConnectionPorts = 4;
  virtual HRESULT ListPortsOfKind(const ORNUnicodeString& type_name, const int* kind,
                                  ORNListValORNBaseUnknown_var* ports, int reserved) = 0;
};

// A port: an object of its own type ("ORNPort") that also answers
// ORNIEnsObject and ORNIEnsAttribute. Size and end style it does not state
// come from its part.
class ORNIEnsPort : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsPort);
  virtual HRESULT GetPortName(ORNUnicodeString* name) = 0;
  // The part the port belongs to.
  virtual HRESULT GetOwner(ORNBaseUnknown** owner) = 0;
};

// A part that may carry tappings (instrument connections on its body).
// Every physical part answers; one without tappings says so.
class ORNIEnsTappingPart : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsTappingPart);
  virtual HRESULT HasTapping(bool* yes) = 0;
  // True when the tappings sit at the part's key points (ends, centre, branch).
  virtual HRESULT IsTappingAtKeyPoint(bool* yes) = 0;
  // The tapping ports (of that name; every one for an empty name) and the
  // parts the list covers (the part itself).
  virtual HRESULT ListTappingPorts(const ORNUnicodeString& name, ORNListValORNBaseUnknown_var* ports,
                                   ORNListValORNBaseUnknown_var* parts) = 0;
};

// The port as the product model sees it (a kind test).
class ORNIPLMPort : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPLMPort);
};

// The 3D-layout geometry of a port.
class ORNIL3dPort : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dPort);
  // The direction pointing out of `component`; `extra` receives an object the
  // caller releases (null here).
  virtual HRESULT GetDirection(ORNBaseUnknown* component, ORNMathDirection* direction, ORNBaseUnknown** extra) = 0;
};

// The placement data of one port of an occurrence.
class ORNL3dPortData {
 public:
  // Along the port's axis: the direction the connected part continues in.
  HRESULT GetPortAlignment(ORNMathDirection& alignment, ORNIPLMNavOccurrence* occurrence) const;
  // At right angles to the alignment: the port's up (a valve spindle, a flat side).
  HRESULT GetPortOrientation(ORNMathDirection& orientation, ORNIPLMNavOccurrence* occurrence) const;

 protected:
  ORNL3dPortData(ORNIPLMNavOccurrence* occurrence, ORNBaseUnknown* port);
  ORNPtr<ORNBaseUnknown> occurrence_;
  ORNPtr<ORNBaseUnknown> port_;
};

// Port data of a port listed by ORNIEnsPorts, made from the part's navigation occurrence.
class ORNL3dPortDataEnsPort : public ORNL3dPortData {
 public:
  ORNL3dPortDataEnsPort(ORNIPLMNavOccurrence* occurrence, ORNBaseUnknown* port) : ORNL3dPortData(occurrence, port) {}
  bool IsValid() const { return occurrence_ && port_; }
  // `flag` is the host's; callers pass 0.
  HRESULT GetPortPosition(ORNMathPoint& position, ORNIPLMNavOccurrence* occurrence, int flag) const;
};

class ORNEnsPortServices {
 public:
  // The port's geometry (it answers ORNIL3dPort) on the product object of its part.
  static HRESULT GetPortGeometry(ORNBaseUnknown* product, ORNBaseUnknown* port, ORNPtr<ORNBaseUnknown>& geometry);
};

class ORNFluAttributeServices {
 public:
  // The attribute a reducing part is classified by at its larger size: its
  // name and value. E_FAIL when the part states no size.
  static HRESULT GetLargerSizeClassificationAttribute(ORNBaseUnknown* component, ORNUnicodeString& name,
                                                      ORNUnicodeString& value);
};

class ORNFluPortServices {
 public:
  static HRESULT GetPortPositionAndDirection(ORNBaseUnknown* component, ORNBaseUnknown* port, ORNMathPoint& position,
                                             ORNMathDirection& direction);
};

class ORNEnsProdLinkServices {
 public:
  // The port this one is connected to; S_OK with null when it is free.
  static HRESULT GetPortConnectedPort(ORNBaseUnknown* port, ORNPtr<ORNBaseUnknown>& connected);
  // The part owning the connected port (`mode` is the host's; callers pass 2); S_OK with null when free.
  static HRESULT GetPortConnectable(ORNBaseUnknown* port, int mode, ORNPtr<ORNBaseUnknown>& connectable);
};

// A routed part (a pipe, a bent pipe): its points from first end to last end.
class ORNIL3dRoute : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dRoute);
  virtual HRESULT GetNumberOfPoints(int* count) = 0;
  // Route point `index` (1-based) as a host point object, placed with GetMathPoint.
  virtual HRESULT GetRoutePoint(int index, ORNBaseUnknown** point) = 0;
  // The bend radius set at point `index` (1-based), mm; E_FAIL when that point has none of its own.
  virtual HRESULT GetPointBendRadius(int index, double* radius) = 0;
  // The radius of bends without one of their own, mm; E_FAIL when the route has none.
  virtual HRESULT GetDefaultBendRadius(double* radius) = 0;
  // The route's geometric route (it answers ORNIL3gGeomRoute).
  virtual HRESULT GetGeomRoute(ORNBaseUnknown** geom_route) = 0;
  // The supports placed on the route and, for each, the 1-based route point it sits at.
  virtual HRESULT ListRouteSupports(ORNListValORNBaseUnknown_var* supports, ORNListValInt* points) = 0;
};

// A point object of the design (a route point, an insulation end), placed
// with GetMathPoint (a kind test).
class ORNISpecObject : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNISpecObject);
};

using ORNListValORNMathPoint = ORNListVal1<ORNMathPoint>;

// A route that carries ISO split points: where the isometric is to be cut.
class ORNIEnsManagePCFSplitPoint : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsManagePCFSplitPoint);
  // In host millimetres, global co-ordinates, in stored order.
  virtual HRESULT GetSplitPoints(ORNListValORNMathPoint* points) = 0;
};

class ORNIL3gGeomRoute : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3gGeomRoute);
  // The curve the route follows, for GetPointProjectionOnCurve.
  virtual HRESULT GetCurve(ORNBaseUnknown** curve) = 0;
};

// Origin and axes of a placement, in global co-ordinates.
struct ORNMathAxis {
  ORNMathPoint origin;
  ORNMathVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // A vector given in these axes, in global co-ordinates.
  ORNMathVector ToGlobal(const ORNMathVector& v) const { return v.x() * x + v.y() * y + v.z() * z; }
};

// A part that has a placement.
class ORNIFluMovable : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIFluMovable);
  virtual HRESULT GetAbsPosition(ORNMathAxis* position) = 0;
};

// The objects below a product, found by type.
class ORNIDescendants : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDescendants);
  virtual HRESULT GetAllChildren(const ORNUnicodeString& type_name, ORNListValORNBaseUnknown_var* children) = 0;
};

// An axis system of a part's design, with its vectors in the part's own axes.
class ORNIMf3DAxisSystem : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIMf3DAxisSystem);
  virtual HRESULT GetVectors(ORNMathVector* x, ORNMathVector* y) = 0;
};

class ORNIAlias : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIAlias);
  virtual HRESULT GetAlias(ORNUnicodeString* alias) = 0;
};

// Alias of the axis system whose X x Y is a component's reference up direction.
inline constexpr const char* ORN_FLUID_REFERENCE_AXIS = "ZQ_Fluid_Reference_Axis";
inline constexpr const char* ORN_AXIS_SYSTEM_TYPE = "ORNIMf3DAxisSystem";

class ORNEnsGeometryServices {
 public:
  // The position of a host point object (a route point, a branch point), in `context` (may be null).
  static HRESULT GetMathPoint(ORNBaseUnknown* point, ORNBaseUnknown* context, ORNMathPoint& position);
  // Between global co-ordinates and the placement of `context`.
  static HRESULT ConvertGlobalToLocal(ORNBaseUnknown* context, const ORNMathPoint& global, ORNMathPoint& local);
  static HRESULT ConvertLocalToGlobal(ORNBaseUnknown* context, const ORNMathPoint& local, ORNMathPoint& global);
  // The point of `curve` nearest to `point` (both in the curve's co-ordinates).
  static HRESULT GetPointProjectionOnCurve(ORNBaseUnknown* curve, const ORNMathPoint& point, ORNMathPoint& projected);
};

class ORNL3dGeometryServices {
 public:
  static HRESULT GetMathPoint(ORNBaseUnknown* point, ORNBaseUnknown* context, ORNMathPoint& position);
  // The centre of the part's base: its placement origin.
  static HRESULT GetBaseCenter(ORNBaseUnknown* component, ORNMathPoint& centre);
};
