// The olet's points, from its own ports and its header's branch ports.
#include "geometry/branch_points.h"

#include <vector>

#include "geometry/geometry_client.h"
#include "host/branches.h"
#include "host/design.h"
#include "host/drafting.h"
#include "host/geometry.h"
#include "host/object_model.h"

namespace geometry {
namespace {

// Finds an olet's point on its header, its free end and its size. LocateOlet checks the component
// and its two ports, follows the connected one to the header, and lets HeaderPoint look up the
// matching branch port there. Both points are scaled with the factor in PcfUnits, which must be
// set up first. Each refusal carries a reason worded as a clause about the olet, and nothing is
// logged here.
Failure Fail(const char* reason) { return Failure{E_FAIL, reason}; }

ORNMathPoint Scaled(const ORNMathPoint& p, double scale) {
  return ORNMathPoint(p.x() * scale, p.y() * scale, p.z() * scale);
}

// The port `own` is connected to, when it is a branch port of a routed part:
// that branch port's position.
Result<ORNMathPoint> HeaderPoint(ORNBaseUnknown* branch_port, double scale) {
  auto as_port = Query<ORNIEnsPort>(branch_port);
  ORNPtr<ORNBaseUnknown> header;
  if (!as_port || FAILED(as_port->GetOwner(header.Put())) || !header) return Fail("its connection has no owner");
  if (!Query<ORNIL3dRoute>(header.Get())) return Fail("it is not connected to a routed part");
  auto manager = Query<ORNIEnsBranchPortsMgr>(header.Get());
  if (!manager) return Fail("its header has no branch ports");
  ORNListValORNBaseUnknown_var objects, ports;
  std::vector<ORNMathPoint> points;
  if (FAILED(manager->ListBranchPorts(&objects, &ports, &points))) return Fail("its header's branch ports cannot be listed");
  if (objects.Size() == 0 || objects.Size() != ports.Size() || static_cast<std::size_t>(objects.Size()) != points.size())
    return Fail("its header lists no branch ports");
  const int at = ORNEnsServListTool::LocateInList(objects, branch_port);
  if (at == 0) return Fail("it is not connected to a branch port of its header");
  ORNMathPoint global;
  if (FAILED(ORNEnsGeometryServices::ConvertLocalToGlobal(header.Get(), points[static_cast<std::size_t>(at - 1)], global)))
    return Fail("its branch port cannot be placed");
  return Scaled(global, scale);
}

}  // namespace

Result<OletPoints> LocateOlet(ORNBaseUnknown* component, double co_ords_scale) {
  auto object = Query<ORNIEnsObject>(component);
  ORNUnicodeString type_name;
  if (!object || FAILED(object->GetTypeName(&type_name)) || type_name.IsEmpty()) return Fail("it has no type name");
  auto listed = Query<ORNIEnsPorts>(component);
  ORNListValORNBaseUnknown_var ports;
  if (!listed || FAILED(listed->ListPorts(type_name, &ports))) return Fail("its ports cannot be listed");
  if (ports.Size() != 2) return Fail("an olet needs exactly two ports");
  for (const auto& port : ports)
    if (!port || !Query<ORNIPLMPort>(port.Get())) return Fail("a port of it is no product port");
  if (!Query<ORNIPrdObject>(component)) return Fail("it is no product");
  auto occurrence = Query<ORNIPLMNavOccurrence>(component);
  if (!occurrence) return Fail("it has no occurrence");

  // The header is on port 1, else on port 2; the other port is the olet's end.
  ORNPtr<ORNBaseUnknown> connected;
  int end = 2;
  if (FAILED(ORNEnsProdLinkServices::GetPortConnectedPort(ports.At1(1).Get(), connected)) || !connected) {
    connected.Reset();
    end = 1;
    if (FAILED(ORNEnsProdLinkServices::GetPortConnectedPort(ports.At1(2).Get(), connected)) || !connected)
      return Fail("neither of its ports is connected");
  }
  auto header = HeaderPoint(connected.Get(), co_ords_scale);
  if (!header) return header.Error();

  OletPoints out;
  out.header_point = *header;
  const ORNL3dPortDataEnsPort data(occurrence.Get(), ports.At1(end).Get());
  ORNMathPoint position;
  if (!data.IsValid() || FAILED(data.GetPortPosition(position, occurrence.Get(), 0))) return Fail("its end cannot be placed");
  out.end = Scaled(position, co_ords_scale);
  auto geometry = ComponentGeometry::Of(component);
  if (!geometry) return geometry.Error();
  auto size = geometry->NominalSize();
  if (!size) return size.Error();
  out.size = size->value_or(0.0);
  return out;
}

}  // namespace geometry
