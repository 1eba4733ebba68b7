// WELD records at the joints between components: the joint's two end
// styles give the weld type, the weld attribute table its lines.
#include "pcf/joint_weld.h"

#include <optional>

#include "geometry/geometry_client.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "mapping/line_object.h"
#include "mapping/run_registry.h"
#include "mapping/table_access.h"
#include "output/line_writer.h"
#include "output/point_lines.h"
#include "output/pcf_output.h"

namespace pcf {
namespace {

// Two positions closer than this (host millimetres) are one joint.
constexpr double kJointTolerance = 0.000001;
const mapping::KeptSlot<ORNPtr<ORNICluISOWeldMapping>> kWeldService;
const mapping::KeptSlot<ORNPtr<ORNICluISOWeldAttributeValues>> kWeldValuesService;
constexpr const char* kEndStyleAttribute = "V_EndStyle";
constexpr const char* kUserDefined = "USER-DEFINED";

struct Joint {
  ORNUnicodeString first_style, second_style;
  ORNMathPoint position;  // host millimetres
};

// A route's first and last points, in its own context, and its end styles.
struct RouteEnds {
  ORNMathPoint points[2];
  ORNUnicodeString styles[2];
};

bool SameJoint(const ORNMathPoint& a, const ORNMathPoint& b) { return a.DistanceTo(b) < kJointTolerance; }

ORNUnicodeString PortEndStyle(ORNBaseUnknown* port) {
  ORNUnicodeString text;
  if (!Query<ORNIPLMPort>(port)) return text;
  if (auto attributes = Query<ORNIEnsAttribute>(port))
    (void)mapping::ReadAttributeText(attributes.Get(), kEndStyleAttribute, text);
  return text;
}

std::optional<ORNMathPoint> PortPosition(ORNBaseUnknown* owner, ORNBaseUnknown* port) {
  auto occurrence = Query<ORNIPLMNavOccurrence>(owner);
  if (!occurrence || port == nullptr) return std::nullopt;
  const ORNL3dPortDataEnsPort data(occurrence.Get(), port);
  ORNMathPoint at;
  if (FAILED(data.GetPortPosition(at, occurrence.Get(), 0))) return std::nullopt;
  return at;
}

std::optional<RouteEnds> ReadRouteEnds(ORNBaseUnknown* object) {
  auto route = Query<ORNIL3dRoute>(object);
  auto ends_of = Query<ORNIEnsRoute>(object);
  int count = 0;
  if (!route || !ends_of || FAILED(route->GetNumberOfPoints(&count)) || count < 1) return std::nullopt;
  RouteEnds ends;
  const int indices[2] = {1, count};
  for (int e = 0; e < 2; ++e) {
    ORNPtr<ORNBaseUnknown> point;
    if (FAILED(route->GetRoutePoint(indices[e], point.Put())) || !point ||
        FAILED(ORNL3dGeometryServices::GetMathPoint(point.Get(), object, ends.points[e])))
      return std::nullopt;
  }
  if (FAILED(ends_of->GetRouteEndStyles(&ends.styles[0], &ends.styles[1]))) return std::nullopt;
  return ends;
}

bool IsRoute(ORNBaseUnknown* object) { return static_cast<bool>(Query<ORNIEnsRoute>(object)); }

// A weld the design holds as a part is that joint's weld: its own record
// writes it, so the parts on either side of it add none.
bool IsWeldPart(ORNBaseUnknown* object) {
  return mapping::ClassifyNeighbour(object).type_code == mapping::kTypeWeld;
}

// Where one connection of the component meets the other object, and the two
// end styles there: the component's first unless the component is a route
// meeting a part, whose port then comes first.
std::optional<Joint> FindJoint(ORNBaseUnknown* component, const std::optional<RouteEnds>& own_route,
                               ORNBaseUnknown* own_port, ORNBaseUnknown* other, ORNBaseUnknown* their_port) {
  if (!IsRoute(other)) {
    if (!own_route) {
      const auto at = PortPosition(component, own_port);
      if (!at) return std::nullopt;
      return Joint{PortEndStyle(own_port), PortEndStyle(their_port), *at};
    }
    const auto at = PortPosition(other, their_port);
    if (!at) return std::nullopt;
    for (int e = 0; e < 2; ++e)
      if (SameJoint(*at, own_route->points[e])) return Joint{PortEndStyle(their_port), own_route->styles[e], *at};
    return std::nullopt;
  }
  const auto their_route = ReadRouteEnds(other);
  if (!their_route) return std::nullopt;
  if (!own_route) {
    const auto at = PortPosition(component, own_port);
    if (!at) return std::nullopt;
    for (int e = 0; e < 2; ++e)
      if (SameJoint(*at, their_route->points[e])) return Joint{PortEndStyle(own_port), their_route->styles[e], *at};
    return std::nullopt;
  }
  // Two routes meet start to start, end to end, end to start or start to end.
  constexpr int kPairings[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  for (const auto& [mine, theirs] : kPairings)
    if (SameJoint(own_route->points[mine], their_route->points[theirs]))
      return Joint{own_route->styles[mine], their_route->styles[theirs], their_route->points[theirs]};
  return std::nullopt;
}

ORNPtr<ORNBaseUnknown> LineOf(ORNBaseUnknown* object) {
  ORNPtr<ORNBaseUnknown> line;
  if (FAILED(mapping::GetLineObject(object, nullptr, line))) line.Reset();
  return line;
}

ORNPtr<ORNBaseUnknown> SpoolOf(ORNBaseUnknown* object) {
  ORNPtr<ORNBaseUnknown> spool;
  auto physical = Query<ORNIEnsPhysical>(object);
  if (!physical || FAILED(physical->GetParentSpool(spool.Put()))) spool.Reset();
  return spool;
}

bool SameObject(ORNBaseUnknown* a, ORNBaseUnknown* b) {
  return a != nullptr && b != nullptr && Query<ORNBaseUnknown>(a).Get() == Query<ORNBaseUnknown>(b).Get();
}

// The run components the component may be welded to: those of its line
// (selection kind 2), of its spool (kind 3) or of the whole run. A part is
// tested by its own line or spool, which is the member lists' answer without
// walking a long line for each part.
class JointScope {
 public:
  // False when the component has no scope to be welded in.
  bool Build(ORNBaseUnknown* component, const mapping::RunRegistry& run) {
    run_ = &run;
    if (!Query<ORNIEnsPhysical>(component)) return false;
    kind_ = run.SelectionKind();
    if (kind_ == ORN_SELECTION_PIPELINE) group_ = LineOf(component);
    if (kind_ == ORN_SELECTION_SPOOL) group_ = SpoolOf(component);
    return (kind_ != ORN_SELECTION_PIPELINE && kind_ != ORN_SELECTION_SPOOL) || static_cast<bool>(group_);
  }

  bool Holds(ORNBaseUnknown* other) const {
    if (run_->Find(other) < 0) return false;
    if (kind_ == ORN_SELECTION_PIPELINE) return SameObject(LineOf(other).Get(), group_.Get());
    if (kind_ == ORN_SELECTION_SPOOL) return SameObject(SpoolOf(other).Get(), group_.Get());
    return true;
  }

 private:
  const mapping::RunRegistry* run_ = nullptr;
  int kind_ = mapping::kNoRunActive;
  ORNPtr<ORNBaseUnknown> group_;
};

// The WELD record of one joint; false when the mapping gives the joint no
// weld type or the type no attribute names, and then nothing is written.
bool WriteWeldRecord(const Joint& joint, double size, const PcfSink& sink) {
  auto weld_types = mapping::KeptService(ORN_PIPING_LATE_TYPE, kWeldService);
  auto attributes = mapping::KeptService(ORN_PIPING_LATE_TYPE, kWeldValuesService);
  if (!weld_types || !attributes) return false;
  std::optional<ORNUnicodeString> weld_type;
  if (FAILED(weld_types->GetISOWeldType(&joint.first_style, &joint.second_style, &weld_type)) || !weld_type ||
      weld_type->IsEmpty())
    return false;
  ORNPtr<ORNIStringList> names;
  if (FAILED(attributes->ListWeldAttributeNames(&*weld_type, names.Put())) || !names) return false;

  LineWriter out(sink);
  out.Keyword("WELD").End("\n");
  const ORNMathPoint at = joint.position.Scaled(sink.Units().CoOrdsScale());
  for (int line = 0; line < 2; ++line) (void)WritePointLine(sink, PointLine::WeldEndPoint, at.Data(), size);
  unsigned int count = 0;
  if (FAILED(names->Count(&count))) count = 0;
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString name;
    std::optional<ORNUnicodeString> value;
    if (FAILED(names->Item(i, &name)) || FAILED(attributes->GetWeldAttributeValue(&*weld_type, &name, &value)) ||
        !value || *value == ORNUnicodeString(kUserDefined))
      continue;
    out.Attribute(name).Value(*value).End("\n");
  }
  return true;
}

}  // namespace

HRESULT WriteJointWeld(ORNBaseUnknown* component, const PcfSink& sink) {
  if (component == nullptr) return E_INVALIDARG;
  if (FAILED(sink.Check())) return E_INVALIDARG;

  mapping::RunRegistry& run = mapping::TheRunRegistry();
  const bool in_run = run.Size() > 0;
  JointScope scope;
  if (in_run && !scope.Build(component, run)) return S_OK;

  auto connectable = Query<ORNIEnsConnectable>(component);
  auto geometry = geometry::ComponentGeometry::Of(component);
  if (!connectable || !geometry) return S_OK;
  const auto own_size = geometry->NominalSize();
  if (!own_size || !own_size->has_value()) return S_OK;
  ORNListValORNBaseUnknown_var own_ports, others, their_ports;
  if (FAILED(connectable->ListConnections(&own_ports, &others, &their_ports, true)) ||
      own_ports.Size() != others.Size() || others.Size() != their_ports.Size())
    return S_OK;

  const std::optional<RouteEnds> own_route = IsRoute(component) ? ReadRouteEnds(component) : std::nullopt;
  if (IsRoute(component) && !own_route) return S_OK;
  for (int i = 1; i <= others.Size(); ++i) {
    ORNBaseUnknown* other = others.At1(i).Get();
    if (other == nullptr) continue;
    if (in_run && (run.WeldedJoints().Holds(component, other) || !scope.Holds(other))) continue;
    if (IsWeldPart(other)) continue;
    ORNBaseUnknown* own_port = own_ports.At1(i).Get();
    const auto joint = FindJoint(component, own_route, own_port, other, their_ports.At1(i).Get());
    if (!joint || joint->first_style.IsEmpty() || joint->second_style.IsEmpty()) continue;
    // The weld has the size of the end it is on: a reducer's small end is welded at its own size.
    const auto port_size = geometry->NominalSize(own_port);
    const double size = port_size && port_size->has_value() ? **port_size : **own_size;
    if (!WriteWeldRecord(*joint, size, sink)) continue;
    if (in_run) run.WeldedJoints().Add(component, other);
  }
  return S_OK;
}

}  // namespace pcf
