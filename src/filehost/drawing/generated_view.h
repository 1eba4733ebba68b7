// Generated views: the design objects a path element designates, drawn as
// their ports (small circles) and centre lines, projected onto the sheet.
#pragma once

#include <array>
#include <set>
#include <vector>

#include "filehost/drawing/dxf_svg.h"
#include "filehost/model/model_data.h"
#include "host/drafting.h"

namespace filehost {

// Where a point of the model falls on the sheet: projected onto the plane's u
// and v, scaled, the plane's origin at `position`.
class Projection {
 public:
  Projection(Point2 position, const ORNMathPlane& plane, double scale)
      : position_(position), plane_(plane), scale_(scale) {}
  Point2 operator()(const ORNMathPoint& p) const {
    const ORNMathVector d(p.x() - plane_.origin[0], p.y() - plane_.origin[1], p.z() - plane_.origin[2]);
    return {position_.x + scale_ * Dot(d, plane_.u), position_.y + scale_ * Dot(d, plane_.v)};
  }

 private:
  static double Dot(const ORNMathVector& a, const std::array<double, 3>& b) {
    return a.x() * b[0] + a.y() * b[1] + a.z() * b[2];
  }

  Point2 position_;
  ORNMathPlane plane_;
  double scale_;
};

// The design objects a path element designates: its last object, or what
// lies below it when it has no geometry of its own (a pipeline, the root).
void CollectShown(const ModelData& model, ObjectIndex index, std::set<ObjectIndex>& seen,
                  std::vector<ObjectIndex>& shown);

// A pipeline's name beside the point `at`.
void LabelPipeline(const ObjectData& pipeline, Point2 at, std::vector<Entity>& out);

// Ports as small circles, centre lines through the part.
void DrawObject(const ObjectData& o, const Projection& project, std::vector<Entity>& out);

}  // namespace filehost
