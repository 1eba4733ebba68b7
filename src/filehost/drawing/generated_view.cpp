// Generated views drawn from the design model.
#include "filehost/drawing/generated_view.h"

#include <cstddef>
#include <utility>

namespace filehost {
namespace {

// Port marks of a generated view, in sheet units.
constexpr double kPortMarkRadius = 10.0;
// Text height of pipeline labels in generated views, sheet units.
constexpr double kPipelineLabelHeight = 40.0;

}  // namespace

// Walks depth first and appends in visiting order. Because seen belongs to the caller, passing the
// same set to several calls keeps an object from being listed twice across them.
void CollectShown(const ModelData& model, ObjectIndex index, std::set<ObjectIndex>& seen,
                  std::vector<ObjectIndex>& shown) {
  // Inserting doubles as the visited test, which also ends the recursion if objects refer back to
  // each other.
  if (index == kNoObject || !seen.insert(index).second) return;
  const ObjectData& o = model.objects[static_cast<std::size_t>(index)];
  // A reference is shown through its occurrences (a root occurrence is
  // described by its product reference).
  if (o.role == Role::Reference) {
    // Occurrences are found by scanning the whole model, so each reference visited costs one pass
    // over all objects.
    for (std::size_t i = 0; i < model.objects.size(); ++i)
      if (model.objects[i].reference == index && model.objects[i].role != Role::Reference)
        CollectShown(model, static_cast<ObjectIndex>(i), seen, shown);
    return;
  }
  // The walk continues into the children even when the object itself has been taken.
  if (!o.ports.empty() || o.route) shown.push_back(index);
  for (ObjectIndex child : o.children) CollectShown(model, child, seen, shown);
  if (o.role == Role::Pipeline)
    for (ObjectIndex member : o.members) CollectShown(model, member, seen, shown);
}

void LabelPipeline(const ObjectData& pipeline, Point2 at, std::vector<Entity>& out) {
  Entity label;
  label.kind = Entity::Kind::Text;
  // Shifted by 20 units right and up, which clears a port mark of radius 10 at the same point.
  label.points = {{at.x + 2 * kPortMarkRadius, at.y + 2 * kPortMarkRadius}};
  label.height = kPipelineLabelHeight;
  label.text = pipeline.name.empty() ? pipeline.id : pipeline.name;
  out.push_back(std::move(label));
}

// Appends the port marks first, then at most one form of centre line: the route, a line between
// two ports, or a star from a centre. A single port without a usable route gets only its mark.
void DrawObject(const ObjectData& o, const Projection& project, std::vector<Entity>& out) {
  for (const PortData& port : o.ports) {
    Entity mark;
    mark.kind = Entity::Kind::Circle;
    mark.points = {project(port.position)};
    mark.radius = kPortMarkRadius;
    out.push_back(std::move(mark));
  }
  // A route of fewer than two points falls through to the port cases.
  if (o.route && o.route->points.size() >= 2) {
    Entity line;
    line.kind = Entity::Kind::Polyline;
    for (const ORNMathPoint& p : o.route->points) line.points.push_back(project(p));
    out.push_back(std::move(line));
    return;
  }
  if (o.ports.size() == 2) {
    Entity line;
    line.kind = Entity::Kind::Line;
    line.points = {project(o.ports[0].position), project(o.ports[1].position)};
    out.push_back(std::move(line));
  } else if (o.ports.size() > 2) {
    // The star starts at the frame's origin if there is one, else at the mean of the ports:
    // (0,0,0), (30,0,0) and (0,30,0) give (10,10,0).
    ORNMathPoint centre;
    if (o.frame) {
      centre = o.frame->origin;
    } else {
      double x = 0, y = 0, z = 0;
      for (const PortData& port : o.ports) {
        x += port.position.x() / static_cast<double>(o.ports.size());
        y += port.position.y() / static_cast<double>(o.ports.size());
        z += port.position.z() / static_cast<double>(o.ports.size());
      }
      centre = ORNMathPoint(x, y, z);
    }
    for (const PortData& port : o.ports) {
      Entity line;
      line.kind = Entity::Kind::Line;
      line.points = {project(centre), project(port.position)};
      out.push_back(std::move(line));
    }
  }
}

}  // namespace filehost
