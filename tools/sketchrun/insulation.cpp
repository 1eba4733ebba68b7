// Insulation outlines: dashes drawn as short lines, so that every output
// (DXF without line types, PDF, SVG) shows them alike.
#include "insulation.h"

#include <cctype>
#include <vector>

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;

namespace {

// Applied to both sides, so the two dashed lines run 3.4 mm apart.
constexpr double kOffset = 1.7;  // mm from the centre line
constexpr double kDash = 1.4, kGap = 0.9;

// A dash starts every 2.3 mm and the last one is cut at `b`: a length of 5 gives 0 to 1.4, 2.3 to
// 3.7 and 4.6 to 5. The whole span is then marked occupied, gaps included, so no text lands
// between dashes.
void DashedLine(SheetPainter& p, Vec2 a, Vec2 b) {
  const double len = Length(Sub(b, a));
  if (len < 1e-6) return;
  const Vec2 d = Mul(Sub(b, a), 1 / len);
  for (double t = 0; t < len; t += kDash + kGap)
    p.Line(Add(a, Mul(d, t)), Add(a, Mul(d, std::min(len, t + kDash))), Layer::Insulation);
  p.Occupied().AddSegment(a, b);
}

void Outline(SheetPainter& p, Vec2 a, Vec2 b) {
  const Vec2 d = Unit(Sub(b, a), {1, 0});
  const Vec2 n{-d.v * kOffset, d.u * kOffset};
  DashedLine(p, Add(a, n), Add(b, n));
  DashedLine(p, Sub(a, n), Sub(b, n));
}

}  // namespace

// OFF wins even over a given specification, and ON needs none. Any other value, or none, leaves
// the decision to INSULATION-SPEC.
bool IsInsulated(const Record& r) {
  std::string on = AttributeValue(r, "INSULATION");
  for (char& c : on) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (on == "OFF") return false;
  return on == "ON" || !AttributeValue(r, "INSULATION-SPEC").empty();
}

void DrawInsulation(SheetPainter& p, const Record& r, const Fit& fit) {
  if (!IsInsulated(r)) return;
  std::vector<Vec2> ends;
  bool has_centre = false;
  Vec2 centre;
  for (const PointLine& pt : r.points) {
    if (pt.kind == PointKind::End) ends.push_back(fit(pt.at));
    if (pt.kind == PointKind::Centre && !has_centre) centre = fit(pt.at), has_centre = true;
  }
  // With a centre point the outline follows the corner in two straight runs. Branch points are
  // ignored, and a record with fewer than two ends gets no outline.
  if (ends.size() >= 2 && has_centre) Outline(p, ends[0], centre), Outline(p, centre, ends[1]);
  else if (ends.size() >= 2) Outline(p, ends[0], ends[1]);
}

}  // namespace sketchrun
