// Composing the sheets: pipelines cut into sheets at a legible scale, then
// centre lines, symbols, dimensions, numbers, tables and the title block.
#include "sketch.h"

#include <map>
#include <set>
#include <unordered_map>

#include "dimensions.h"
#include "insulation.h"
#include "line_ends.h"
#include "materials.h"
#include "page_fit.h"
#include "point_key.h"
#include "sheet_painter.h"
#include "sheet_tables.h"
#include "symbol_frame.h"
#include "symbols.h"
#include "title_block.h"

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::Family;
using pcfread::PcfDocument;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;

namespace {

constexpr double kLabelText = 2.0;
// The limit for a drawing area of 266 by 273. DrawSketch scales it by area, so half that area
// allows 22.5 components per sheet.
constexpr double kComponentsPerA3 = 45;

// The points where a component can meet its neighbour. Centres and co-ordinates are left out, so
// they never produce continuation marks or count as line ends on a sheet.
bool Joins(PointKind k) { return k == PointKind::End || k == PointKind::Branch1 || k == PointKind::Branch2; }

// One sheet's worth of a pipeline.
struct Page {
  std::size_t line = 0;          // index into the pipelines
  // A half-open range into the pipeline's components: `to` is not drawn, and equal values draw
  // nothing.
  std::size_t from = 0, to = 0;  // components drawn
  bool tables_only = false;
  int number = 0;
  // Index into the line's entry of pieces_of. DrawPages hands it back in `crowded` so that
  // DrawSketch knows which piece to cut.
  std::size_t piece = 0;  // which of the line's pieces it draws
};

// Draws the run through the first two ends, bent at the first centre if there is one, then a leg
// to each branch point. Without a centre the legs start midway between the ends: ends fitted to
// (0,0) and (10,0) give a hub at (5,0). With neither a centre nor two ends there is no hub, and
// branches are skipped.
void CentreLine(SheetPainter& p, const Record& r, const Fit& fit) {
  std::vector<Vec2> ends, branches;
  bool has_centre = false;
  Vec2 centre;
  for (const PointLine& pt : r.points) {
    if (pt.kind == PointKind::End) ends.push_back(fit(pt.at));
    if (pt.kind == PointKind::Centre && !has_centre) centre = fit(pt.at), has_centre = true;
    if (pt.kind == PointKind::Branch1 || pt.kind == PointKind::Branch2) branches.push_back(fit(pt.at));
  }
  auto seg = [&p](Vec2 a, Vec2 b) {
    p.Line(a, b, Layer::Pipe);
    // The segment is also recorded as occupied, so it must be drawn before the labels that are to
    // keep clear of it.
    p.Occupied().AddSegment(a, b);
  };
  if (ends.size() >= 2) {
    if (has_centre) seg(ends[0], centre), seg(centre, ends[1]);
    else seg(ends[0], ends[1]);
  } else if (ends.size() == 1 && has_centre) {
    seg(ends[0], centre);
  }
  const Vec2 hub = has_centre ? centre : (ends.size() >= 2 ? Mul(Add(ends[0], ends[1]), 0.5) : Vec2{});
  if (has_centre || ends.size() >= 2)
    for (const Vec2& b : branches) seg(hub, b);
}

void NorthArrow(SheetPainter& p, const Layout& l) {
  const Vec2 o{l.area.u0 + 10, l.area.v1 - 16};
  // North is the model's +Y put through the same projection as the pipe, so the arrow agrees with
  // the drawing. `side` is the perpendicular that spreads the two barbs, 3 back from the tip and
  // 1.5 out.
  const Vec2 n = Unit(Isometric({0, 1, 0}), {0, 1});
  const Vec2 side{-n.v, n.u};
  const Vec2 tip = Add(o, Mul(n, 10));
  p.Line(o, tip, Layer::Frame);
  p.Line(tip, Add(Sub(tip, Mul(n, 3)), Mul(side, 1.5)), Layer::Frame);
  p.Line(tip, Sub(Sub(tip, Mul(n, 3)), Mul(side, 1.5)), Layer::Frame);
  p.Text(Add(tip, {0.8, 0.5}), 3.5, "N", Layer::Frame);
  p.Occupied().AddBox({o.u - 3, o.v - 3, o.u + 14, o.v + 12});
}

std::vector<Sketch> DrawPages(const PcfDocument& doc, const SketchOptions& options, const Layout& l,
                              const std::vector<Pipeline>& lines, const Materials& materials,
                              const LengthStyle& length, const std::vector<std::vector<LineEnd>>& ends,
                              const std::vector<std::vector<std::pair<std::size_t, std::size_t>>>& pieces_of,
                              std::vector<std::pair<std::size_t, std::size_t>>& crowded);

}  // namespace

bool SheetSize(const std::string& name, double& width, double& height) {
  static const std::map<std::string, std::pair<double, double>> sizes = {
      {"A4", {297, 210}}, {"A3", {420, 297}}, {"A2", {594, 420}}, {"A1", {841, 594}}, {"A0", {1189, 841}}};
  const auto it = sizes.find(name);
  // An unknown name leaves `width` and `height` untouched. DrawSketch relies on this: it ignores
  // the result and keeps the 420 by 297 it set beforehand.
  if (it == sizes.end()) return false;
  width = it->second.first, height = it->second.second;
  return true;
}

std::vector<Sketch> DrawSketch(const PcfDocument& doc, const SketchOptions& options) {
  double w = 420, h = 297;
  SheetSize(options.sheet_size, w, h);
  const Layout l = LayoutFor(w, h);
  const double max_components = kComponentsPerA3 * (l.area.u1 - l.area.u0) * (l.area.v1 - l.area.v0) / (266 * 273);

  const std::vector<Pipeline> lines = SplitPipelines(doc);
  const Materials materials(doc);
  const LengthStyle length{doc.coords_unit, options.decimal_inches};

  std::vector<std::vector<LineEnd>> ends;
  for (const Pipeline& line : lines) ends.push_back(LineEnds(line, length));
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> pieces_of(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Paginate(lines[i].components, 0, lines[i].components.size(), l, max_components, pieces_of[i]);
    // A pipeline that yields no pieces still gets one empty piece, and so a sheet to carry its
    // tables and title block.
    if (pieces_of[i].empty()) pieces_of[i].emplace_back(0, 0);
  }
  // A sheet whose texts cannot all be placed clear is cut in two, as long as
  // that leaves something to cut: a line too dense for one sheet goes on to
  // the next rather than being crowded.
  std::vector<Sketch> out;
  // Each pass redraws all the sheets from scratch, because a cut shifts the sheet numbers,
  // continuation marks and table flow after it. The loop ends when no sheet is crowded, when
  // nothing could be cut, or after 12 passes, and the last drawing is returned.
  for (int pass = 0; pass < 12; ++pass) {
    std::vector<std::pair<std::size_t, std::size_t>> crowded;  // (line, piece)
    out = DrawPages(doc, options, l, lines, materials, length, ends, pieces_of, crowded);
    if (crowded.empty()) break;
    bool cut = false;
    // Backwards, because an insertion shifts the pieces behind it. If pieces 1 and 3 of a line are
    // crowded, cutting 3 first leaves index 1 valid; cutting 1 first would move piece 3 to index
    // 4.
    for (auto it = crowded.rbegin(); it != crowded.rend(); ++it) {
      auto& pieces = pieces_of[it->first];
      // The pair is copied, not referenced: the next assignments overwrite this element and the
      // insertion may move the whole vector.
      const auto [from, to] = pieces[it->second];
      if (ExtentOf(lines[it->first].components, from, to).with_length <= 1) continue;
      // The halves share `mid` as end and start, so no component is lost or drawn twice: 4 to 9
      // becomes 4 to 6 and 6 to 9.
      const std::size_t mid = from + (to - from) / 2;
      pieces[it->second] = {from, mid};
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(it->second) + 1, {mid, to});
      cut = true;
    }
    if (!cut) break;
  }
  return out;
}

namespace {

// Lays out the list of pages first, then draws them in that order, filling `crowded` with the
// (line, piece) pairs that did not come out clear. Line by line and piece by piece in ascending
// order is what DrawSketch needs to walk the list backwards.
std::vector<Sketch> DrawPages(const PcfDocument& doc, const SketchOptions& options, const Layout& l,
                              const std::vector<Pipeline>& lines, const Materials& materials,
                              const LengthStyle& length, const std::vector<std::vector<LineEnd>>& ends,
                              const std::vector<std::vector<std::pair<std::size_t, std::size_t>>>& pieces_of,
                              std::vector<std::pair<std::size_t, std::size_t>>& crowded) {
  const double w = l.width, h = l.height;
  // Pages first, so each sheet knows its number and the count.
  std::vector<Page> pages;
  std::vector<std::vector<Table>> tables(lines.size());
  std::vector<std::vector<std::size_t>> pages_of(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& pieces = pieces_of[i];
    for (const auto& [from, to] : pieces) {
      pages_of[i].push_back(pages.size());
      // The number is the page's position counted from 1 over all pipelines, taken before the page
      // is added. The page's index in pages_of is also its piece index, since the pieces are added
      // before any tables-only page.
      pages.push_back({i, from, to, false, static_cast<int>(pages.size()) + 1, pages_of[i].size() - 1});
    }
    tables[i] = TablesFor(lines[i], materials, i == 0, length);
    // Tables that do not fit beside the drawing go on sheets of their own.
    const std::size_t needed = SheetsForTables(l, tables[i]);
    // The drawing sheets already offer one column each. With 2 pieces and tables that need 4
    // sheets, 2 more are added, directly after the line's drawings and before the next pipeline.
    for (std::size_t extra = pieces.size(); extra < needed; ++extra) {
      pages_of[i].push_back(pages.size());
      pages.push_back({i, 0, 0, true, static_cast<int>(pages.size()) + 1, 0});
    }
  }

  // Which sheet draws each point, for the continuation marks.
  std::vector<std::unordered_map<PointKey, std::vector<int>, PointHash>> sheet_of_point(lines.size());
  for (const Page& pg : pages) {
    if (pg.tables_only) continue;
    auto& map = sheet_of_point[pg.line];
    for (std::size_t c = pg.from; c < pg.to; ++c)
      for (const PointLine& p : lines[pg.line].components[c]->points) {
        if (!Joins(p.kind)) continue;
        auto& sheets = map[KeyOf(p.at)];
        // Pages are visited in ascending number, so comparing with the last entry is enough to
        // keep a sheet from being listed twice.
        if (sheets.empty() || sheets.back() != pg.number) sheets.push_back(pg.number);
      }
  }

  std::vector<Sketch> out;
  // Table cursors per pipeline. They live outside the page loop because each sheet takes up the
  // tables where the line's previous sheet stopped.
  std::vector<std::size_t> table_at(lines.size(), 0), line_at(lines.size(), 0);
  // Runs on across sheets and pipelines, so generated weld numbers do not start again on each
  // sheet.
  int weld_number = 0;
  for (const Page& pg : pages) {
    const Pipeline& line = lines[pg.line];
    Sketch sheet;
    sheet.width = w, sheet.height = h, sheet.pipeline = line.name, sheet.number = pg.number;
    SheetPainter p(sheet, l);
    p.Rect(l.frame, Layer::Frame);
    p.Line({l.column.u0, l.frame.v0}, {l.column.u0, l.frame.v1}, Layer::Frame);
    NorthArrow(p, l);

    if (pg.tables_only) {
      p.Text({l.area.u0 + 20, (l.area.v0 + l.area.v1) / 2}, 3.5,
             "TABLES OF " + (line.name.empty() ? std::string("THE LINE") : line.name) + " CONTINUED",
             Layer::Text);
    }
    const Extent e = ExtentOf(line.components, pg.from, pg.to);
    const Fit fit = FitTo(e, l.area);
    // Used as a set of the points of this page's gaskets, from which FrameOf picks the face end of
    // a component. It has to be complete before the first frame is made, as a flange may come
    // before its gasket.
    std::unordered_map<PointKey, int, PointHash> gasket_ends;
    for (std::size_t c = pg.from; c < pg.to; ++c)
      if (line.components[c]->family == Family::Gasket)
        for (const PointLine& pt : line.components[c]->points) gasket_ends[KeyOf(pt.at)] = 1;

    for (std::size_t c = pg.from; c < pg.to; ++c) CentreLine(p, *line.components[c], fit);
    for (std::size_t c = pg.from; c < pg.to; ++c) DrawInsulation(p, *line.components[c], fit);
    std::vector<SymbolFrame> frames;
    std::vector<std::pair<Vec2, std::string>> symbol_labels;
    for (std::size_t c = pg.from; c < pg.to; ++c) {
      // A frame is added even for a component without points, so that frames[c] stays matched to
      // drawn[c] in the numbering loops below.
      frames.push_back(FrameOf(*line.components[c], fit, gasket_ends));
      if (line.components[c]->points.empty()) continue;
      std::string label = DrawSymbol(*line.components[c], frames.back(), sheet, p.Occupied());
      // The label is only collected here. Placing it now would let later symbols, dimensions and
      // marks land on top of it.
      if (!label.empty()) symbol_labels.emplace_back(frames.back().anchor, std::move(label));
    }

    // Dimension strings first: they matter most to a checker.
    std::vector<const Record*> drawn(line.components.begin() + static_cast<std::ptrdiff_t>(pg.from),
                                     line.components.begin() + static_cast<std::ptrdiff_t>(pg.to));
    DimensionOptions dim;
    dim.length = length;
    dim.scale = fit.scale;
    dim.offset = fit.offset;
    p.AddCrowded(DrawDimensions(drawn, dim, sheet, p.Occupied()));

    // Continuation marks where the line goes on on another sheet. Every mark
    // is drawn before any of their labels, so no label goes under a mark.
    std::vector<std::pair<Vec2, std::string>> marks;
    std::set<std::pair<PointKey, int>> marked;
    for (const Record* r : drawn)
      for (const PointLine& pt : r->points) {
        if (!Joins(pt.kind)) continue;
        const auto it = sheet_of_point[pg.line].find(KeyOf(pt.at));
        if (it == sheet_of_point[pg.line].end()) continue;
        for (int other : it->second) {
          // Two components meeting at a joint both bring the same point, and the set lets only the
          // first draw the mark. A point shared with two other sheets still gets one mark for
          // each.
          if (other == pg.number || !marked.insert({KeyOf(pt.at), other}).second) continue;
          const Vec2 at = fit(pt.at);
          sheet.circles.push_back({at, 1.2, Layer::Symbol, false});
          p.Occupied().AddBox({at.u - 1.2, at.v - 1.2, at.u + 1.2, at.v + 1.2});
          // Sheet numbers follow the order of the line's pieces, so a higher number lies ahead and
          // a lower one behind. On sheet 2, sheet 3 gives CONTINUED ON and sheet 1 CONTINUED FROM.
          marks.emplace_back(at, (other > pg.number ? "CONTINUED ON SHEET " : "CONTINUED FROM SHEET ") +
                                     std::to_string(other));
        }
      }

    // Where the line ends: what it meets, or that it is open, and at what elevation.
    std::set<PointKey> here;
    for (const Record* r : drawn)
      for (const PointLine& pt : r->points)
        if (Joins(pt.kind)) here.insert(KeyOf(pt.at));
    for (const LineEnd& end : ends[pg.line]) {
      if (!here.count(KeyOf(end.at))) continue;
      const Vec2 at = fit(end.at);
      // An open end is closed off by a bar across nothing: a small square.
      if (end.text.rfind("OPEN END", 0) == 0)
        p.Rect({at.u - 0.8, at.v - 0.8, at.u + 0.8, at.v + 0.8}, Layer::Symbol);
      p.Occupied().AddBox({at.u - 0.9, at.v - 0.9, at.u + 0.9, at.v + 0.9});
      marks.emplace_back(at, end.text);
    }
    for (const auto& [at, text] : marks) p.Label(at, text, kLabelText, false);

    for (const auto& [at, label] : symbol_labels) p.Label(at, label, 1.8, false, Layer::Symbol);

    // Weld numbers, then item numbers in balloons.
    for (std::size_t c = 0; c < drawn.size(); ++c) {
      if (drawn[c]->family != Family::Weld || drawn[c]->points.empty()) continue;
      // Counts welds that bring their own number too. After two welds with numbers, a third
      // without one becomes W3, not W1.
      ++weld_number;
      std::string number = AttributeValue(*drawn[c], "WELD-NUMBER");
      if (number.empty()) number = AttributeValue(*drawn[c], "WELD-NO");
      if (number.empty()) number = "W" + std::to_string(weld_number);
      p.Label(frames[c].anchor, number, kLabelText, false);
    }
    for (std::size_t c = 0; c < drawn.size(); ++c) {
      if (drawn[c]->family == Family::Weld || drawn[c]->points.empty()) continue;
      // Zero or less means the component has no item in the materials, so it gets no balloon.
      const int item = materials.ItemOf(*drawn[c]);
      if (item > 0) p.Label(frames[c].anchor, std::to_string(item), kLabelText, true);
    }

    // The line's tables flow over its sheets in order.
    PaintTables(&p, l, tables[pg.line], table_at[pg.line], line_at[pg.line]);
    if (p.Crowded() > 0)
      p.Text({l.area.u0 + 2, l.area.v0 + 2}, kLabelText,
             std::to_string(p.Crowded()) + " labels could not be placed clear of the drawing", Layer::Text);
    TitleBlock(p, l, line, doc, length, options.source_name, pg.number, static_cast<int>(pages.size()));
    // Counted last, when tables, notes and title block are on the sheet as well.
    sheet.overlaps = CountOverlaps(sheet, l.area);
    // A tables-only page has no components to cut, and its piece of 0 would make DrawSketch cut
    // the line's first drawing instead.
    if (!pg.tables_only && (p.Crowded() > 0 || sheet.overlaps > 0)) crowded.emplace_back(pg.line, pg.piece);
    out.push_back(std::move(sheet));
  }
  return out;
}

}  // namespace

}  // namespace sketchrun
