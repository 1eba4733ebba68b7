// Fetching a record's points from the component's geometry, shape by shape.
#include "pcf/record_geometry.h"

#include <optional>

#include "geometry/geometry_client.h"
#include "host/design.h"
#include "mapping/kept_geometry.h"
#include "output/error_log.h"
#include "output/pcf_output.h"

namespace pcf {
namespace {

using geometry::ComponentGeometry;
using geometry::Failure;
using geometry::Result;

// The default key of Unlogged. Branch and TeedBend pass one of the two keys below instead, so
// their missing ports are logged under an entry of their own.
constexpr const char* kGeometryErrorKey = "EndPositionDataError";
constexpr const char* kBranchErrorKey = "EndPositionDataErrorForBranches";
constexpr const char* kTeedBendErrorKey = "FabricationDataError";

// The service logs the failures of its own operations; these are the ones it
// cannot see: no service at all, or a part without the ports its shape needs.
Failure Unlogged(ORNBaseUnknown* component, Failure failure, const char* key = kGeometryErrorKey) {
  (void)LogCatalogError(LogIdOf(component).Append(" (").Append(failure.reason).Append(")"), key);
  // The reason goes to the run's output as well as to the log. The result of the log call above is
  // dropped, so trouble with logging can't replace the geometry failure that the caller has to
  // see.
  ThePcfOutput().NoteFailureReason(failure.reason);
  // Handing the failure back lets a caller log and fail in one return statement.
  return failure;
}

// An exact comparison without tolerance: a point at (0, 0, 0.001) does not count as the origin.
// The clamp shape uses it to tell an unset second end from a real one.
bool IsOrigin(const ORNMathPoint& p) { return p.x() == 0.0 && p.y() == 0.0 && p.z() == 0.0; }

// The ends are kept for the run: the record's bolt sets read them again.
Result<RecordPoints> EndsAndSizes(ORNBaseUnknown* component, const ComponentGeometry& g, RecordPoints out) {
  // Unlike the functions that build their own RecordPoints, this one fills in the record it is
  // given, so flags set beforehand, such as cap or end_lines = 1, survive.
  auto ends = mapping::KeptEndPositionsAndSizes(component, g);
  if (!ends) return ends.Error();
  out.ends = {ends->points[0], ends->points[1]};
  out.sizes = {ends->sizes[0], ends->sizes[1]};
  return out;
}

// Sizes of the centre shapes: the component's own nominal size on end 1,
// which the size rule then gives end 2 as well.
Result<double> OwnSize(const ComponentGeometry& g) {
  // Two layers come back: the call itself may fail, or succeed without a size. Only the first is
  // an error here; a missing size becomes 0.0.
  auto size = g.NominalSize();
  if (!size) return size.Error();
  return size->value_or(0.0);
}

Result<RecordPoints> BendCentre(ORNBaseUnknown* component, const ComponentGeometry& g) {
  auto bend = g.Centre();
  if (!bend) return bend.Error();
  // A call that succeeds can still find no bend. The service logs only its failed operations, so
  // this case is logged here.
  if (!bend->found) return Unlogged(component, Failure{E_FAIL, "a bend centre needs two ports"});
  auto size = OwnSize(g);
  if (!size) return size.Error();
  RecordPoints out;
  out.ends = {bend->end1, bend->end2};
  // The 0.0 stands for "no size of its own". As own_sizes stays false, end 2 falls back to size 1:
  // a nominal size of 100 is kept as {100, 0} and both ends are stated with 100.
  out.sizes = {*size, 0.0};
  out.centre_count = 1;
  out.centres[0] = bend->centre;
  return out;
}

// A reducing bend: its ends are of two sizes, each its own port's.
Result<RecordPoints> ReducingBendCentre(ORNBaseUnknown* component, const ComponentGeometry& g) {
  // Points and centre come from the plain bend, and only the sizes are replaced afterwards. A
  // failure there has already been logged or noted, so it is passed on unchanged.
  auto out = BendCentre(component, g);
  if (!out) return out;
  auto ends = mapping::KeptEndPositionsAndSizes(component, g);
  if (!ends) return ends.Error();
  out.Value().sizes = {ends->sizes[0], ends->sizes[1]};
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
  // Any other port count is a success with no END-POINT lines, not a failure. The nominal size is
  // then not read, so a missing size can't fail such a record.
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

// Tees, teed reducers and three-ways: the run is the pair of ports that face
// each other. Without one there are no ends to write, only the origin.
Result<RecordPoints> Branch(ORNBaseUnknown* component, const ComponentGeometry& g, Shape shape) {
  auto run = g.Branch();
  if (!run) return run.Error();
  // Must precede the reads below, because ends, sizes and branch describe a run only when one was
  // found.
  if (!run->found) return Unlogged(component, Failure{E_FAIL, "no two of its ports face each other"}, kBranchErrorKey);
  RecordPoints out;
  out.ends = {run->ends[0], run->ends[1]};
  out.sizes = {run->sizes[0], run->sizes[1]};
  // For run ends at (0, 0, 0) and (200, 0, 0) the centre is (100, 0, 0). The branch point plays no
  // part in it.
  const ORNMathPoint mid = ORNMathPoint::MidPoint(run->ends[0], run->ends[1]);
  if (shape == Shape::ThreeWay) {
    // A three-way states its branch as a third END-POINT, so branch_count stays 0. The other
    // shapes keep two end lines and write the same port as BRANCH1-POINT.
    out.end_lines = 3;
    out.ends[2] = run->branch;
    out.sizes[2] = run->sizes[2];
  } else {
    out.branch_count = 1;
    out.branches[0] = run->branch;
    out.branch_sizes[0] = run->sizes[2];
  }
  if (shape != Shape::TeedReducer) {
    out.centre_count = 1;
    out.centres[0] = mid;
  }
  return out;
}

Result<RecordPoints> TeedBend(ORNBaseUnknown* component, const ComponentGeometry& g, Shape shape) {
  // Both calls give the same kind of result and differ in which meeting point becomes the centre,
  // so the rest of the function serves both shapes.
  auto bend = shape == Shape::FabricatedTeedBend ? g.FabricatedBend() : g.TeedBend();
  if (!bend) return bend.Error();
  if (!bend->found) return Unlogged(component, Failure{E_FAIL, "a teed bend needs three ports"}, kTeedBendErrorKey);
  RecordPoints out;
  out.ends = {bend->ends[0], bend->ends[1]};
  out.sizes = {bend->sizes[0], bend->sizes[1]};
  out.centre_count = 1;
  out.centres[0] = bend->centre;
  // The branch is stated with the bend's own size: that of port 1.
  out.branch_count = 1;
  out.branches[0] = bend->branch;
  out.branch_sizes[0] = bend->sizes[0];
  return out;
}

Result<RecordPoints> FourPorts(ORNBaseUnknown* component, const ComponentGeometry& g, Shape shape) {
  auto ports = mapping::KeptEndPositionsAndSizes(component, g);
  if (!ports) return ports.Error();
  RecordPoints out;
  out.centre_count = 1;
  // The centre needs all four ports, so it is computed from the full set before the shapes part
  // ways.
  out.centres[0] = geometry::CrossCentre(ports->points);
  if (shape == Shape::FourWay) {
    out.end_lines = 4;
    // Each of the four ends keeps its own size. Without this flag an end of size 0 would be stated
    // with the size of end 1.
    out.own_sizes = true;
    for (std::size_t i = 0; i < 4; ++i) {
      out.ends[i] = ports->points[i];
      out.sizes[i] = ports->sizes[i];
    }
    return out;
  }
  out.ends = {ports->points[0], ports->points[1]};
  out.sizes = {ports->sizes[0], ports->sizes[1]};
  out.branch_count = 2;
  // Indexes 2 and 3 are ports 3 and 4. They leave the cross as branches, while a four-way lists
  // them as its third and fourth ends.
  out.branches = {ports->points[2], ports->points[3]};
  out.branch_sizes = {ports->sizes[2], ports->sizes[3]};
  return out;
}

}  // namespace

Result<RecordPoints> FetchRecordPoints(ORNBaseUnknown* component, Shape shape, bool generation_on) {
  auto made = ComponentGeometry::Of(component);
  // When no geometry can be made there is no service to log the reason, so it is logged here.
  if (!made) return Unlogged(component, made.Error());
  const ComponentGeometry& g = *made;
  RecordPoints start;
  switch (shape) {
    case Shape::TwoEnds:
      return EndsAndSizes(component, g, start);
    case Shape::OneEnd:
      start.end_lines = 1;
      return EndsAndSizes(component, g, start);
    case Shape::Cap:
      // Both ends are still fetched; the flag only tells the writer to state end 1 twice.
      start.cap = true;
      return EndsAndSizes(component, g, start);
    case Shape::Clamp: {
      auto out = EndsAndSizes(component, g, start);
      if (!out) return out;
      // All three conditions must hold. With the switch on, a second end of size 50 at (0, 0, 0)
      // still gives a single END-POINT line, and so does a second end of size 0 elsewhere.
      const bool second_end = generation_on && out->sizes[1] != 0.0 && !IsOrigin(out->ends[1]);
      out.Value().end_lines = second_end ? 2 : 1;
      return out;
    }
    case Shape::PortCounted:
      return PortCounted(g);
    case Shape::Centred:
    case Shape::MidCentre: {
      auto out = EndsAndSizes(component, g, start);
      if (!out) return out;
      out.Value().centre_count = 1;
      out.Value().centres[0] = ORNMathPoint::MidPoint(out->ends[0], out->ends[1]);
      return out;
    }
    case Shape::Offset:
      return Offset(g);
    case Shape::BendCentre:
      return BendCentre(component, g);
    case Shape::ReducingBendCentre:
      return ReducingBendCentre(component, g);
    case Shape::ReturnCentres:
      return ReturnCentres(component, g);
    case Shape::Tee:
    case Shape::TeedReducer:
    case Shape::ThreeWay:
      return Branch(component, g, shape);
    case Shape::FabricatedTeedBend:
    case Shape::TeedBend:
      return TeedBend(component, g, shape);
    case Shape::Cross:
    case Shape::FourWay:
      return FourPorts(component, g, shape);
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new Shape lacks its case.
  return Failure{E_FAIL, "unknown record shape"};
}

}  // namespace pcf
