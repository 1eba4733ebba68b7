// Ports as host objects, and the port data, port geometry and connection
// services the component geometry reads.
#include "filehost/model/design_port.h"

#include <cmath>

#include "filehost/model/design_branches.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"

namespace filehost {
namespace {

// GetAttributeParm passes on to the part just these two names when the port does not state them;
// any other missing name fails there.
constexpr const char* kNominalSize = "V_NominalSize";
constexpr const char* kEndStyle = "V_EndStyle";


// `v` without its part along the unit vector `along`, made unit; empty when nothing is left.
std::optional<ORNMathVector> SquareTo(const ORNMathVector& v, const ORNMathVector& along) {
  // Taking v.Dot(along) * along away removes the parallel part, which holds just for a unit
  // `along`. With along (0,0,1), v (1,0,1) leaves (1,0,0), while v (0,0,1) leaves zero. The 1e-6
  // limit also rejects nearly parallel vectors, whose remainder is mostly rounding noise and would
  // point anywhere.
  const auto d = ORNMathDirection::FromVector(v - v.Dot(along) * along);
  if (!d || (v - v.Dot(along) * along).Length() < 1e-6) return std::nullopt;
  return d->Vector();
}

}  // namespace

// `data` must be the object behind `owner`: owner_data_ is a bare pointer that stays valid because
// owner_ holds the reference. Entering the port in the model's live table is left to MakePort.
PortObject::PortObject(ORNPtr<ORNBaseUnknown> owner, const DesignObject* data, std::int32_t index)
    : owner_(std::move(owner)), owner_data_(data), index_(index) {}

PortObject::~PortObject() {
  // Empties the live slot so that MakePort cannot hand out a destroyed port. The model is still
  // reachable here, since owner_ is released after this body has run. The comparison leaves the
  // slot alone when it holds another port.
  PortObject*& slot = owner_data_->Model().LivePort(owner_data_->Index(), index_);
  if (slot == this) slot = nullptr;
}

const PortObject* PortObject::From(ORNBaseUnknown* object) {
  return orn::ExactCast<PortObject>(object);
}

ORNPtr<ORNBaseUnknown> MakePort(const DesignObject& owner, std::int32_t index) {
  // GetPortConnectedPort passes an index straight from the model data, so one outside the port
  // list has to end as an empty pointer and not as a read past the ports.
  if (index < 0 || static_cast<std::size_t>(index) >= owner.Data().ports.size()) return {};
  PortObject*& slot = owner.Model().LivePort(owner.Index(), index);
  if (slot != nullptr) return ORNPtr<ORNBaseUnknown>(slot->Base());
  // `owner` is the live object of its index (whoever called holds it), which the port holds.
  auto* made = new PortObject(ORNPtr<ORNBaseUnknown>(const_cast<DesignObject&>(owner).Base()), &owner, index);
  // The slot is a bare pointer and adds no reference, so the table does not keep the port alive;
  // ~PortObject clears it.
  slot = made;
  // Adopt takes over the reference the new object starts with, whereas the live port returned
  // above gets one more.
  return ORNPtr<ORNBaseUnknown>::Adopt(made->Base());
}

ORNMathPoint PortObject::Position() const {
  const ObjectData& part = Owner().Data();
  if (!part.route || part.route->points.empty()) return Data().position;
  // With four ports, index 0 takes the route's first point, index 3 its last, and 1 and 2 keep
  // their written positions. A part with a single port is caught here and sits at the first point.
  if (index_ == 0) return part.route->points.front();
  if (static_cast<std::size_t>(index_) + 1 == part.ports.size()) return part.route->points.back();
  return Data().position;
}

ORNMathVector PortObject::Alignment() const { return Data().alignment ? *Data().alignment : Data().direction; }

ORNMathVector PortObject::Orientation() const {
  if (Data().orientation) return *Data().orientation;
  const Frame frame = Owner().Data().frame ? *Owner().Data().frame : Frame{};
  const ORNMathVector along = Alignment();
  // Tries z, then x, then y of the part's frame, or of a default Frame when the part has none. For
  // an alignment of (0,0,1) and a frame along the main axes, z leaves nothing and x gives (1,0,0).
  // When x and z are square to each other, an alignment along z cannot also lie along x, so y is
  // not needed.
  if (auto up = SquareTo(frame.z, along)) return *up;
  if (auto side = SquareTo(frame.x, along)) return *side;
  return *SquareTo(frame.y, along);
}

HRESULT PortObject::QueryInterface(const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Asked before the lookup, so a refusal applies to any interface, ORNBaseUnknown included.
  if (InterfaceRefused(kPortType, iid.name)) return E_NOINTERFACE;
  void* p = nullptr;
  // ORNBaseUnknown is answered through ORNIEnsObject, the same path as Base(). Several bases lead
  // to ORNBaseUnknown, and one fixed path keeps pointer comparison valid as an identity test.
  if (iid == ORNBaseUnknown::IID || iid == ORNIEnsObject::IID) p = static_cast<ORNIEnsObject*>(this);
  else if (iid == ORNIEnsAttribute::IID) p = static_cast<ORNIEnsAttribute*>(this);
  else if (iid == ORNIEnsPort::IID) p = static_cast<ORNIEnsPort*>(this);
  else if (iid == ORNIPLMPort::IID) p = static_cast<ORNIPLMPort*>(this);
  else if (iid == ORNIL3dPort::IID) p = static_cast<ORNIL3dPort*>(this);
  if (p == nullptr) return E_NOINTERFACE;
  // The reference counted here belongs to the caller; the refusals above return without one.
  AddRef();
  *out = p;
  return S_OK;
}

HRESULT PortObject::GetTypeName(ORNUnicodeString* type_name) {
  if (type_name == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsObject::GetTypeName(port)")) return E_FAIL;
  *type_name = ORNUnicodeString(kPortType);
  return S_OK;
}

HRESULT PortObject::GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (type_name.IsEmpty()) return E_INVALIDARG;
  // The type name only has to be non-empty and does not select anything: the port itself answers,
  // with the same refusals and the same counted reference as QueryInterface.
  return QueryInterface(iid, out);
}

HRESULT PortObject::GetAttributeParm(const ORNUnicodeString& name, ORNICkeParm** parm) {
  if (parm == nullptr) return E_INVALIDARG;
  *parm = nullptr;
  // What the port states itself wins. The parm gets the model's own name text instead of the
  // caller's `name`, because the shared model it holds keeps just the model's texts alive.
  for (const auto& [n, v] : Data().attributes)
    if (n == name.View()) {
      *parm = MakeModelAttributeParm(Owner().SharedModel(), n.Text(), v);
      return S_OK;
    }
  // What a port does not state of its size and end style is its part's.
  const bool size = name.View() == kNominalSize, end_style = name.View() == kEndStyle;
  if (!size && !end_style) return E_FAIL;
  const ObjectData& part = Owner().Data();
  // End styles count only as a full pair. With three ports and styles {A, B}, port 0 gets A, port
  // 2 gets B, and port 1 goes on to the part's attribute.
  if (end_style && part.route && part.route->end_styles.size() == 2) {
    const bool first = index_ == 0, last = static_cast<std::size_t>(index_) + 1 == part.ports.size();
    if (first || last) {
      const std::string& style = part.route->end_styles[first ? 0 : 1];
      // An empty style means the route states none for this end, so the part is asked below.
      if (!style.empty()) {
        *parm = MakeModelAttributeParm(Owner().SharedModel(), kEndStyle, style);
        return S_OK;
      }
    }
  }
  return const_cast<DesignObject&>(Owner()).GetAttributeParm(name, parm);
}

HRESULT PortObject::GetPortName(ORNUnicodeString* name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = ORNUnicodeString(Data().name);
  return S_OK;
}

HRESULT PortObject::GetOwner(ORNBaseUnknown** owner) {
  if (owner == nullptr) return E_INVALIDARG;
  *owner = ORNPtr<ORNBaseUnknown>(owner_).Detach();
  return S_OK;
}

HRESULT PortObject::GetDirection(ORNBaseUnknown* /*component*/, ORNMathDirection* direction, ORNBaseUnknown** extra) {
  if (direction == nullptr) return E_INVALIDARG;
  if (extra != nullptr) *extra = nullptr;
  if (InjectedOrClosed("ORNIL3dPort::GetDirection")) return E_FAIL;
  // Reads the written direction, not the alignment. A vector that yields no direction fails the
  // call and leaves `direction` as it was.
  const auto d = ORNMathDirection::FromVector(Data().direction);
  if (!d) return E_FAIL;
  *direction = *d;
  return S_OK;
}

}  // namespace filehost

using filehost::PortObject;

namespace {

// The port behind `port` and the fault seam of `operation`.
const PortObject* PortOf(ORNBaseUnknown* port, std::string_view operation, HRESULT& hr) {
  // The seam comes first, so an injected failure is reported even for a null port. After it, null
  // gives E_INVALIDARG and an object of another type E_FAIL. The pointer returned is borrowed from
  // `port` and adds no reference.
  if (filehost::InjectedOrClosed(operation)) {
    hr = E_FAIL;
    return nullptr;
  }
  if (port == nullptr) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  const PortObject* p = PortObject::From(port);
  hr = p == nullptr ? E_FAIL : S_OK;
  return p;
}

HRESULT DirectionOf(const ORNMathVector& v, ORNMathDirection& out) {
  const auto d = ORNMathDirection::FromVector(v);
  if (!d) return E_FAIL;
  out = *d;
  return S_OK;
}

}  // namespace

ORNL3dPortData::ORNL3dPortData(ORNIPLMNavOccurrence* occurrence, ORNBaseUnknown* port)
    : occurrence_(static_cast<ORNBaseUnknown*>(occurrence)), port_(port) {}

HRESULT ORNL3dPortDataEnsPort::GetPortPosition(ORNMathPoint& position, ORNIPLMNavOccurrence* /*occurrence*/,
                                               int /*flag*/) const {
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port_.Get(), "ORNL3dPortDataEnsPort::GetPortPosition", hr);
  if (p == nullptr) return hr;
  position = p->Position();
  return S_OK;
}

HRESULT ORNL3dPortData::GetPortAlignment(ORNMathDirection& alignment, ORNIPLMNavOccurrence* /*occurrence*/) const {
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port_.Get(), "ORNL3dPortData::GetPortAlignment", hr);
  return p == nullptr ? hr : DirectionOf(p->Alignment(), alignment);
}

HRESULT ORNL3dPortData::GetPortOrientation(ORNMathDirection& orientation, ORNIPLMNavOccurrence* /*occurrence*/) const {
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port_.Get(), "ORNL3dPortData::GetPortOrientation", hr);
  return p == nullptr ? hr : DirectionOf(p->Orientation(), orientation);
}

HRESULT ORNEnsPortServices::GetPortGeometry(ORNBaseUnknown* product, ORNBaseUnknown* port,
                                            ORNPtr<ORNBaseUnknown>& geometry) {
  geometry.Reset();
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port, "ORNEnsPortServices::GetPortGeometry", hr);
  if (p == nullptr) return hr;
  // The product is checked for null and otherwise plays no part in the answer.
  if (product == nullptr) return E_INVALIDARG;
  // The port carries its own 3D-layout geometry.
  geometry = ORNPtr<ORNBaseUnknown>(port);
  return S_OK;
}

HRESULT ORNFluPortServices::GetPortPositionAndDirection(ORNBaseUnknown* component, ORNBaseUnknown* port,
                                                        ORNMathPoint& position, ORNMathDirection& direction) {
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port, "ORNFluPortServices::GetPortPositionAndDirection", hr);
  if (p == nullptr) return hr;
  if (component == nullptr) return E_INVALIDARG;
  ORNMathDirection d;
  // The direction goes into a local first, so a failure leaves both `position` and `direction`
  // unchanged.
  if (FAILED(DirectionOf(p->Data().direction, d))) return E_FAIL;
  position = p->Position();
  direction = d;
  return S_OK;
}

HRESULT ORNEnsProdLinkServices::GetPortConnectedPort(ORNBaseUnknown* port, ORNPtr<ORNBaseUnknown>& connected) {
  connected.Reset();
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port, "ORNEnsProdLinkServices::GetPortConnectedPort", hr);
  if (p == nullptr) return hr;
  const filehost::PortData& d = p->Data();
  if (d.connected_object == filehost::kNoObject) {
    // A port set onto a route is connected to that route's branch port.
    connected = filehost::BranchPortOfPart(p->Owner(), p->Index());
    return S_OK;
  }
  // `other` keeps the connected part alive until MakePort has made a port that holds it. An index
  // that part does not have still returns S_OK, with `connected` empty.
  auto other = p->Owner().Other(d.connected_object);
  if (const auto* o = filehost::DesignObject::From(other.Get())) connected = filehost::MakePort(*o, d.connected_port);
  return S_OK;
}

HRESULT ORNEnsProdLinkServices::GetPortConnectable(ORNBaseUnknown* port, int /*mode*/,
                                                   ORNPtr<ORNBaseUnknown>& connectable) {
  connectable.Reset();
  // Branch ports are tried first because PortOf would turn them down with E_FAIL. That is why this
  // path asks the fault seam itself, under the same operation name.
  if (const auto* branch = filehost::BranchPortObject::From(port)) {
    // A branch port connects the part set onto it.
    if (filehost::InjectedOrClosed("ORNEnsProdLinkServices::GetPortConnectable")) return E_FAIL;
    if (branch->Data().part != filehost::kNoObject) connectable = branch->Owner().Other(branch->Data().part);
    return S_OK;
  }
  HRESULT hr = S_OK;
  const PortObject* p = PortOf(port, "ORNEnsProdLinkServices::GetPortConnectable", hr);
  if (p == nullptr) return hr;
  // An unconnected port returns S_OK with `connectable` empty, so callers must test the pointer as
  // well as the code.
  if (p->Data().connected_object != filehost::kNoObject) connectable = p->Owner().Other(p->Data().connected_object);
  return S_OK;
}
