// Where and which way a component's symbol is drawn.
#include "symbol_frame.h"

#include <cmath>
#include <string>

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::Point3;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;

namespace {

// The spindle's direction on paper. A missing or unlisted SPINDLE-DIRECTION counts as up.
Vec2 SpindleOf(const Record& r, Vec2 axis) {
  const std::string s = AttributeValue(r, "SPINDLE-DIRECTION");
  Point3 d{0, 0, 1};
  if (s == "DOWN") d = {0, 0, -1};
  else if (s == "NORTH") d = {0, 1, 0};
  else if (s == "SOUTH") d = {0, -1, 0};
  else if (s == "EAST") d = {1, 0, 0};
  else if (s == "WEST") d = {-1, 0, 0};
  Vec2 p = Unit(Isometric(d), {0, 1});
  // A spindle seen end on along the pipe would vanish into it.
  if (std::fabs(p.u * axis.v - p.v * axis.u) < 0.2) p = {-axis.v, axis.u};
  return p;
}

}  // namespace

SymbolFrame FrameOf(const Record& r, const Fit& fit, const std::unordered_map<PointKey, int, PointHash>& gasket_ends) {
  SymbolFrame f;
  bool has_centre = false;
  Vec2 centre, coords;
  bool has_coords = false;
  int face = -1;
  for (const PointLine& p : r.points) {
    const Vec2 q = fit(p.at);
    switch (p.kind) {
      case PointKind::End:
        if (f.end_count < 2) {
          // The first end that touches a gasket becomes the face; a second one does not replace
          // it. The index is read before end_count moves on.
          if (gasket_ends.count(KeyOf(p.at)) && face < 0) face = f.end_count;
          f.ends[f.end_count++] = q;
        }
        break;
      case PointKind::Centre:
        if (!has_centre) centre = q, has_centre = true;
        break;
      case PointKind::Branch1:
      case PointKind::Branch2:
        if (!f.has_branch) f.branch = q, f.has_branch = true;
        break;
      case PointKind::CoOrds:
        if (!has_coords) coords = q, has_coords = true;
        break;
    }
  }
  // A centre is preferred because an elbow's midpoint between its ends lies off the pipe. Without
  // any of these points the anchor keeps its default.
  if (has_centre) f.anchor = centre;
  else if (f.end_count == 2) f.anchor = Mul(Add(f.ends[0], f.ends[1]), 0.5);
  else if (f.end_count == 1) f.anchor = f.ends[0];
  else if (has_coords) f.anchor = coords;
  else if (f.has_branch) f.anchor = f.branch;
  if (f.end_count == 2) f.axis = Unit(Sub(f.ends[1], f.ends[0]), {1, 0});
  else if (f.end_count == 1 && has_centre) f.axis = Unit(Sub(centre, f.ends[0]), {1, 0});
  const Vec2 hub = has_centre ? centre : f.anchor;
  for (int i = 0; i < f.end_count; ++i) {
    const Vec2 other = has_centre ? centre : (f.end_count == 2 ? f.ends[1 - i] : hub);
    // End directions point outwards, away from the centre or the other end. Ends at (0,0) and
    // (10,0) without a centre give (-1,0) and (1,0). A lone end without a centre is its own hub,
    // which leaves a zero difference, hence the axis passed as second argument.
    f.end_axis[i] = Unit(Sub(f.ends[i], other), i == 0 ? Mul(f.axis, -1) : f.axis);
  }
  if (f.has_branch) f.branch_axis = Unit(Sub(f.branch, hub), {0, 1});
  f.spindle = SpindleOf(r, f.axis);
  // Without a gasket the second end serves as the face, or the only end there is.
  f.face = face < 0 ? (f.end_count > 1 ? 1 : 0) : face;
  return f;
}

}  // namespace sketchrun
