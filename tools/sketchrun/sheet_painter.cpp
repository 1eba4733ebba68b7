// Where a sheet's parts go, and labels placed clear of the drawing.
#include "sheet_painter.h"

#include <algorithm>
#include <cmath>

namespace sketchrun {
namespace {

// Divides a sheet into its areas and finds room for labels round their targets. The drawing area
// bounds the painter's Occupancy, and Label tests places against it, then registers its own box
// and leader so later labels avoid them. Line and Text register nothing themselves, so the drawing
// has to be entered through Occupied() before labels are placed.
constexpr double kBorder = 10;
constexpr double kTitleHeight = 52;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

Layout LayoutFor(double w, double h) {
  Layout l{w, h, {}, {}, {}, {}};
  l.frame = {kBorder, kBorder, w - kBorder, h - kBorder};
  l.column = {w - kBorder - kColumn, kBorder, w - kBorder, h - kBorder};
  l.title = {l.column.u0, kBorder, l.column.u1, kBorder + kTitleHeight};
  // On a 420 by 297 sheet the column starts at 280, so the area spans 12 to 278 across and 12 to
  // 285 up.
  l.area = {kBorder + 2, kBorder + 2, l.column.u0 - 2, h - kBorder - 2};
  return l;
}

void SheetPainter::Label(Vec2 target, const std::string& text, double h, bool balloon, Layer layer) {
  const double w = TextWidth(text, h);
  const double radius = balloon ? std::max(w, h) / 2 + 0.9 : 0;
  auto box_at = [&](Vec2 c) {
    if (balloon) return Box{c.u - radius, c.v - radius, c.u + radius, c.v + radius};
    return TextBox({{c.u - w / 2, c.v - 0.36 * h}, h, 0, text, Layer::Text});
  };
  auto candidate = [&target](double d, int k) {
    // Twelve steps of 30 degrees from 45 make a full turn.
    const double a = (k * 30 + 45) * kPi / 180;
    return Vec2{target.u + d * std::cos(a), target.v + d * std::sin(a)};
  };
  Vec2 c = candidate(6, 0);
  bool found = false;
  // All directions at one distance are tried before moving outward, which keeps leaders short.
  for (double d : {6.0, 9.0, 12.0, 16.0, 21.0, 27.0, 34.0}) {
    for (int k = 0; k < 12 && !found; ++k)
      if (occupied_.Free(box_at(candidate(d, k)))) c = candidate(d, k), found = true;
    if (found) break;
  }
  // The label then stays at the first candidate, 6 mm out at 45 degrees, and is counted as
  // crowded.
  if (!found) ++crowded_;
  occupied_.AddBox(box_at(c));
  const Vec2 dir = Unit(Sub(target, c), {1, 0});
  const Vec2 from = Add(c, Mul(dir, balloon ? radius : std::max(w, h) / 2 + 0.3));
  Line(from, Add(target, Mul(dir, -0.8)), Layer::Text);
  occupied_.AddSegment(from, Add(target, Mul(dir, -0.8)));
  if (balloon) s_.circles.push_back({c, radius, Layer::Text, false});
  s_.texts.push_back({{c.u - w / 2, c.v - 0.36 * h}, h, 0, text, layer});
}

}  // namespace sketchrun
