// Fetching a record's points from the component's geometry, shape by shape.
#include "pcf/record_geometry.h"

#include <optional>

#include "geometry/geometry_client.h"
#include "host/design.h"
#include "pcf/error_log.h"

namespace pcf {
namespace {

using geometry::ComponentGeometry;
using geometry::Failure;
using geometry::Result;

constexpr const char* kGeometryErrorKey = "EndPositionDataError";

// The service logs the failures of its own operations; these are the ones it
// cannot see: no service at all, or a part without the ports its shape needs.
Failure Unlogged(ORNBaseUnknown* component, Failure failure) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(component, id)) || id.IsEmpty()) id = ORNUnicodeString("_");
  (void)LogCatalogError(id.Append(" (").Append(failure.reason).Append(")"), kGeometryErrorKey);
  return failure;
}

bool IsOrigin(const ORNMathPoint& p) { return p.x() == 0.0 && p.y() == 0.0 && p.z() == 0.0; }

Result<RecordPoints> EndsAndSizes(const ComponentGeometry& g, RecordPoints out) {
  auto ends = g.EndPositionsAndSizes();
  if (!ends) return ends.Error();
  out.ends = {ends->points[0], ends->points[1]};
  out.sizes = {ends->sizes[0], ends->sizes[1]};
  return out;
}

// Sizes of the centre shapes: the component's own nominal size on end 1,
// which the size rule then gives end 2 as well.
Result<double> OwnSize(const ComponentGeometry& g) {
  auto size = g.NominalSize();
  if (!size) return size.Error();
  return size->value_or(0.0);
}

Result<RecordPoints> BendCentre(ORNBaseUnknown* component, const ComponentGeometry& g) {
  auto bend = g.Centre();
  if (!bend) return bend.Error();
  if (!bend->found) return Unlogged(component, Failure{E_FAIL, "a bend centre needs two ports"});
  auto size = OwnSize(g);
  if (!size) return size.Error();
  RecordPoints out;
  out.ends = {bend->end1, bend->end2};
  out.sizes = {*size, 0.0};
  out.centre_count = 1;
  out.centres[0] = bend->centre;
  return out;
}

Result<RecordPoints> ReturnCentres(ORNBaseUnknown* component, const ComponentGeometry& g) {
  auto bend = g.ReturnCentres();
  if (!bend) return bend.Error();
  if (!bend->found) return Unlogged(component, Failure{E_FAIL, "a return bend needs two ports"});
  auto size = OwnSize(g);
  if (!size) return size.Error();
  RecordPoints out;
  out.ends = {bend->end1, bend->end2};
  out.sizes = {*size, 0.0};
  out.centre_count = 2;
  out.centres = {bend->centre1, bend->centre2};
  return out;
}

Result<RecordPoints> PortCounted(const ComponentGeometry& g) {
  auto ports = g.EndPositions();
  if (!ports) return ports.Error();
  RecordPoints out;
  // Only a connector with exactly two ports states its ends.
  out.end_lines = 0;
  if (ports->count != 2) return out;
  auto size = OwnSize(g);
  if (!size) return size.Error();
  out.end_lines = 2;
  out.ends = {ports->points[0], ports->points[1]};
  out.sizes = {*size, 0.0};
  return out;
}

Result<RecordPoints> Offset(const ComponentGeometry& g) {
  auto ends = g.EndPositionsAndAlignments();
  if (!ends) return ends.Error();
  RecordPoints out;
  out.ends = {ends->points[0], ends->points[1]};
  out.sizes = {ends->sizes[0], ends->sizes[1]};
  out.centre_count = 2;
  out.centres = geometry::OffsetCentres(*ends);
  return out;
}

}  // namespace

Result<RecordPoints> FetchRecordPoints(ORNBaseUnknown* component, Shape shape, bool generation_on) {
  auto made = ComponentGeometry::Of(component);
  if (!made) return Unlogged(component, made.Error());
  const ComponentGeometry& g = *made;
  RecordPoints start;
  switch (shape) {
    case Shape::TwoEnds:
      return EndsAndSizes(g, start);
    case Shape::OneEnd:
      start.end_lines = 1;
      return EndsAndSizes(g, start);
    case Shape::Cap:
      start.cap = true;
      return EndsAndSizes(g, start);
    case Shape::Clamp: {
      auto out = EndsAndSizes(g, start);
      if (!out) return out;
      const bool second_end = generation_on && out->sizes[1] != 0.0 && !IsOrigin(out->ends[1]);
      out.Value().end_lines = second_end ? 2 : 1;
      return out;
    }
    case Shape::PortCounted:
      return PortCounted(g);
    case Shape::Centred:
    case Shape::MidCentre: {
      auto out = EndsAndSizes(g, start);
      if (!out) return out;
      out.Value().centre_count = 1;
      out.Value().centres[0] = ORNMathPoint::MidPoint(out->ends[0], out->ends[1]);
      return out;
    }
    case Shape::Offset:
      return Offset(g);
    case Shape::BendCentre:
      return BendCentre(component, g);
    case Shape::ReturnCentres:
      return ReturnCentres(component, g);
  }
  return Failure{E_FAIL, "unknown record shape"};
}

}  // namespace pcf
