// Fitting components to a sheet and cutting a pipeline into sheets.
#include "page_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sketchrun {

using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;

namespace {

// Measures a run of components on the isometric plane, fits that extent into a drawing area and
// halves the run until each piece passes a legibility test. Paginate drives the other two:
// ExtentOf gives it a box and a median length, FitTo the scale that turns the median into
// millimetres of paper. No state is kept between calls.
constexpr double kMargin = 14;      // room for dimensions round the drawing
constexpr double kMinPaperPerComponent = 3;  // mm of centre line of the median component

}  // namespace

Extent ExtentOf(const std::vector<const Record*>& components, std::size_t from, std::size_t to) {
  Extent e;
  std::vector<double> lengths;
  for (std::size_t i = from; i < to; ++i) {
    const Record& r = *components[i];
    const PointLine* first_end = nullptr;
    for (const PointLine& p : r.points) {
      const Vec2 q = Isometric(p.at);
      e.u0 = std::min(e.u0, q.u), e.u1 = std::max(e.u1, q.u);
      e.v0 = std::min(e.v0, q.v), e.v1 = std::max(e.v1, q.v);
      e.any = true;
      if (p.kind != PointKind::End) continue;
      // Later end points are measured from the first one, so three distinct ends give two lengths.
      // Ends that coincide on the plane give none.
      if (first_end == nullptr) first_end = &p;
      else if (const double len = Length(Sub(q, Isometric(first_end->at))); len > 0) lengths.push_back(len);
    }
  }
  e.with_length = lengths.size();
  if (!lengths.empty()) {
    // A full sort is not needed, only the middle element in its place. An even count takes the
    // upper middle: 10, 20, 30, 40 gives 30.
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
    e.median = lengths[lengths.size() / 2];
  }
  return e;
}

Fit FitTo(const Extent& e, const Box& area) {
  Fit fit;
  const Vec2 centre{(area.u0 + area.u1) / 2, (area.v0 + area.v1) / 2};
  if (!e.any) {
    fit.offset = centre;
    return fit;
  }
  const double w = e.u1 - e.u0, h = e.v1 - e.v0;
  const double aw = area.u1 - area.u0 - 2 * kMargin, ah = area.v1 - area.v0 - 2 * kMargin;
  const double big = std::numeric_limits<double>::max();
  // A side with no extent must not limit the scale, nor be divided by. In a 228 by 128 area the
  // margins leave 200 by 100, so an extent of 1000 by 400 gives 0.2 and 0.25, and the smaller
  // wins.
  const double sx = w > 1e-9 ? aw / w : big, sy = h > 1e-9 ? ah / h : big;
  fit.scale = std::min(sx, sy);
  // Both sides are without extent when all points project onto one spot.
  if (fit.scale == big) fit.scale = 1;
  fit.offset = Sub(centre, Mul(Vec2{(e.u0 + e.u1) / 2, (e.v0 + e.v1) / 2}, fit.scale));
  return fit;
}

void Paginate(const std::vector<const Record*>& c, std::size_t from, std::size_t to, const Layout& l,
              double max_components, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  const std::size_t n = to - from;
  // A single component is accepted however small it comes out, which ends the recursion.
  bool fits = n <= 1;
  if (!fits) {
    const Extent e = ExtentOf(c, from, to);
    const double scale = FitTo(e, l.area).scale;
    fits = e.with_length <= 1 ||
           (static_cast<double>(e.with_length) <= max_components && e.median * scale >= kMinPaperPerComponent);
  }
  if (fits) {
    out.emplace_back(from, to);
    return;
  }
  // With at least two components both halves are non-empty, and taking the left one first keeps
  // the pieces in order: 0 to 5 becomes 0 to 2 and 2 to 5.
  const std::size_t mid = from + n / 2;
  Paginate(c, from, mid, l, max_components, out);
  Paginate(c, mid, to, l, max_components, out);
}

}  // namespace sketchrun
