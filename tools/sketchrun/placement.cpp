// Overlap tests of text boxes against boxes and drawn segments.
#include "placement.h"

#include <algorithm>
#include <cmath>

namespace sketchrun {
namespace {

// Decides whether text boxes are clear of each other and of drawn geometry. TextBox turns a text
// into an upright box and SegmentHitsBox tests a line against one. Occupancy::Free asks this
// before something is placed, while CountOverlaps judges a sheet from its finished lists. Free
// knows only what AddBox and AddSegment were given, so things must be registered before places
// near them are tested.
constexpr double kPi = 3.14159265358979323846;

// Liang-Barsky clipping: does the segment pass through the box?
bool SegmentHitsBox(Vec2 a, Vec2 b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double du = b.u - a.u, dv = b.v - a.v;
  const double p[4] = {-du, du, -dv, dv};
  const double q[4] = {a.u - box.u0, box.u1 - a.u, a.v - box.v0, box.v1 - a.v};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, the segment is either outside it for its whole length or not limited
    // by it; dividing by p would be meaningless.
    if (std::fabs(p[i]) < 1e-12) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Negative p means the segment enters across this side, positive that it leaves. From (0,5) to
    // (10,5) against a box with u from 4 to 6, t0 becomes 0.4 and t1 0.6, so it hits.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

Box TextBox(const SketchText& t) {
  const double w = TextWidth(t.text, t.height);
  const double a = t.angle * kPi / 180;
  const Vec2 along{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
  // Descenders below the base line, capitals above.
  const double below = 0.25 * t.height, above = 0.8 * t.height;
  // Starts inside out, so the first corner sets all four sides. At 90 degrees a text of height 10
  // reaches from 8 left of its base point to 2.5 right of it.
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const double s : {0.0, w})
    for (const double h : {-below, above}) {
      const double u = t.at.u + along.u * s + up.u * h, v = t.at.v + along.v * s + up.v * h;
      b.u0 = std::min(b.u0, u), b.u1 = std::max(b.u1, u);
      b.v0 = std::min(b.v0, v), b.v1 = std::max(b.v1, v);
    }
  return b;
}

int CountOverlaps(const Sketch& s, const Box& area) {
  std::vector<Box> boxes;
  for (const SketchText& t : s.texts) {
    Box b = TextBox(t);
    // Texts only partly inside the area are left out as well, not just those beyond it.
    if (b.u0 < area.u0 || b.u1 > area.u1 || b.v0 < area.v0 || b.v1 > area.v1 || t.layer == Layer::Frame) continue;
    // Touching is not overlapping.
    b = {b.u0 + 0.05, b.v0 + 0.05, b.u1 - 0.05, b.v1 - 0.05};
    boxes.push_back(b);
  }
  int n = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) n += boxes[i].Overlaps(boxes[j]);
  for (const Box& b : boxes) {
    bool hit = false;
    for (const SketchLine& l : s.lines)
      if ((l.layer == Layer::Pipe || l.layer == Layer::Symbol) && SegmentHitsBox(l.a, l.b, b)) hit = true;
    for (const SketchCircle& c : s.circles) {
      if (hit || c.layer != Layer::Symbol) continue;
      // Distance from the centre to the nearest point of the box, zero along an axis where the
      // centre lies within it. A text wholly inside a circle therefore counts as a hit.
      const double du = std::max({b.u0 - c.centre.u, 0.0, c.centre.u - b.u1});
      const double dv = std::max({b.v0 - c.centre.v, 0.0, c.centre.v - b.v1});
      hit = std::hypot(du, dv) < c.radius;
    }
    n += hit;
  }
  return n;
}

// Boxes may share an edge, with each other or with the area, but a segment that just touches the
// box already makes it unfree.
bool Occupancy::Free(const Box& b) const {
  if (b.u0 < area_.u0 || b.v0 < area_.v0 || b.u1 > area_.u1 || b.v1 > area_.v1) return false;
  for (const Box& o : boxes_)
    if (b.Overlaps(o)) return false;
  for (const Segment& s : segments_)
    if (SegmentHitsBox(s.a, s.b, b)) return false;
  return true;
}

}  // namespace sketchrun
