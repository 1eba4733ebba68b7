// Composing the sheets: pipelines cut into sheets at a legible scale, then
// centre lines, symbols, dimensions, numbers, tables and the title block.
#include "sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "dimensions.h"
#include "materials.h"
#include "placement.h"
#include "point_key.h"
#include "symbols.h"

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::Family;
using pcfread::PcfDocument;
using pcfread::Point3;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;
using pcfread::TrimBlanks;

namespace {

constexpr double kBorder = 10;
constexpr double kColumn = 130;     // tables and title block on the right
constexpr double kTitleHeight = 52;
constexpr double kMargin = 14;      // room for dimensions round the drawing
constexpr double kTableText = 1.8;
constexpr double kTableRow = 2.7;
constexpr double kLabelText = 2.0;
constexpr double kMinPaperPerComponent = 3;  // mm of centre line of the median component
constexpr double kComponentsPerA3 = 45;

const double kCos30 = std::sqrt(3.0) / 2;
constexpr double kSin30 = 0.5;
constexpr double kPi = 3.14159265358979323846;

Vec2 Add(Vec2 a, Vec2 b) { return {a.u + b.u, a.v + b.v}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.u - b.u, a.v - b.v}; }
Vec2 Mul(Vec2 a, double f) { return {a.u * f, a.v * f}; }
double Length(Vec2 a) { return std::hypot(a.u, a.v); }
Vec2 Unit(Vec2 d, Vec2 fallback) {
  const double len = Length(d);
  return len < 1e-9 ? fallback : Mul(d, 1 / len);
}

struct Layout {
  double width, height;
  Box frame, area, column, title;
};

Layout LayoutFor(double w, double h) {
  Layout l{w, h, {}, {}, {}, {}};
  l.frame = {kBorder, kBorder, w - kBorder, h - kBorder};
  l.column = {w - kBorder - kColumn, kBorder, w - kBorder, h - kBorder};
  l.title = {l.column.u0, kBorder, l.column.u1, kBorder + kTitleHeight};
  l.area = {kBorder + 2, kBorder + 2, l.column.u0 - 2, h - kBorder - 2};
  return l;
}

struct Fit {
  double scale = 1;
  Vec2 offset;
  Vec2 operator()(const Point3& p) const { return Add(Mul(Isometric(p), scale), offset); }
};

// The extent of components on the isometric plane.
struct Extent {
  double u0 = std::numeric_limits<double>::max(), v0 = u0;
  double u1 = std::numeric_limits<double>::lowest(), v1 = u1;
  double median = 0;  // projected length of the median component with a length
  std::size_t with_length = 0;  // welds and supports take no room along the line
  bool any = false;
};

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
      if (first_end == nullptr) first_end = &p;
      else if (const double len = Length(Sub(q, Isometric(first_end->at))); len > 0) lengths.push_back(len);
    }
  }
  e.with_length = lengths.size();
  if (!lengths.empty()) {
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
  const double sx = w > 1e-9 ? aw / w : big, sy = h > 1e-9 ? ah / h : big;
  fit.scale = std::min(sx, sy);
  if (fit.scale == big) fit.scale = 1;
  fit.offset = Sub(centre, Mul(Vec2{(e.u0 + e.u1) / 2, (e.v0 + e.v1) / 2}, fit.scale));
  return fit;
}

// Cuts [from, to) until every piece can be drawn legibly on one sheet.
void Paginate(const std::vector<const Record*>& c, std::size_t from, std::size_t to, const Layout& l,
              double max_components, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  const std::size_t n = to - from;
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
  const std::size_t mid = from + n / 2;
  Paginate(c, from, mid, l, max_components, out);
  Paginate(c, mid, to, l, max_components, out);
}

bool Joins(PointKind k) { return k == PointKind::End || k == PointKind::Branch1 || k == PointKind::Branch2; }

// One sheet's worth of a pipeline.
struct Page {
  std::size_t line = 0;          // index into the pipelines
  std::size_t from = 0, to = 0;  // components drawn
  bool tables_only = false;
  int number = 0;
};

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

class SheetPainter {
 public:
  SheetPainter(Sketch& s, const Layout& l) : s_(s), occupied_({l.area.u0, l.area.v0, l.area.u1, l.area.v1}) {}

  Occupancy& Occupied() { return occupied_; }
  void Line(Vec2 a, Vec2 b, Layer layer) { s_.lines.push_back({a, b, layer}); }
  void Rect(const Box& b, Layer layer) {
    Line({b.u0, b.v0}, {b.u1, b.v0}, layer);
    Line({b.u1, b.v0}, {b.u1, b.v1}, layer);
    Line({b.u1, b.v1}, {b.u0, b.v1}, layer);
    Line({b.u0, b.v1}, {b.u0, b.v0}, layer);
  }
  void Text(Vec2 at, double h, std::string text, Layer layer = Layer::Text, double angle = 0) {
    s_.texts.push_back({at, h, angle, std::move(text), layer});
  }

  // A label near `target`, on the first free place round it, with a leader;
  // with no free place it still goes on the sheet, on the first one tried.
  void Label(Vec2 target, const std::string& text, double h, bool balloon) {
    const double w = TextWidth(text, h);
    const double radius = balloon ? std::max(w, h) / 2 + 0.9 : 0;
    auto box_at = [&](Vec2 c) {
      if (balloon) return Box{c.u - radius, c.v - radius, c.u + radius, c.v + radius};
      return TextBox({{c.u - w / 2, c.v - 0.36 * h}, h, 0, text, Layer::Text});
    };
    auto candidate = [&target](double d, int k) {
      const double a = (k * 30 + 45) * kPi / 180;
      return Vec2{target.u + d * std::cos(a), target.v + d * std::sin(a)};
    };
    Vec2 c = candidate(6, 0);
    bool found = false;
    for (double d : {6.0, 9.0, 12.0, 16.0, 21.0}) {
      for (int k = 0; k < 12 && !found; ++k)
        if (occupied_.Free(box_at(candidate(d, k)))) c = candidate(d, k), found = true;
      if (found) break;
    }
    if (!found) ++crowded_;
    occupied_.AddBox(box_at(c));
    const Vec2 dir = Unit(Sub(target, c), {1, 0});
    const Vec2 from = Add(c, Mul(dir, balloon ? radius : std::max(w, h) / 2 + 0.3));
    Line(from, Add(target, Mul(dir, -0.8)), Layer::Text);
    occupied_.AddSegment(from, Add(target, Mul(dir, -0.8)));
    if (balloon) s_.circles.push_back({c, radius, Layer::Text, false});
    s_.texts.push_back({{c.u - w / 2, c.v - 0.36 * h}, h, 0, text, Layer::Text});
  }

  int Crowded() const { return crowded_; }
  void AddCrowded(int n) { crowded_ += n; }

 private:
  Sketch& s_;
  Occupancy occupied_;
  int crowded_ = 0;
};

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
    f.end_axis[i] = Unit(Sub(f.ends[i], other), i == 0 ? Mul(f.axis, -1) : f.axis);
  }
  if (f.has_branch) f.branch_axis = Unit(Sub(f.branch, hub), {0, 1});
  f.spindle = SpindleOf(r, f.axis);
  f.face = face < 0 ? (f.end_count > 1 ? 1 : 0) : face;
  return f;
}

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
  const Vec2 n = Unit(Isometric({0, 1, 0}), {0, 1});
  const Vec2 side{-n.v, n.u};
  const Vec2 tip = Add(o, Mul(n, 10));
  p.Line(o, tip, Layer::Frame);
  p.Line(tip, Add(Sub(tip, Mul(n, 3)), Mul(side, 1.5)), Layer::Frame);
  p.Line(tip, Sub(Sub(tip, Mul(n, 3)), Mul(side, 1.5)), Layer::Frame);
  p.Text(Add(tip, {0.8, 0.5}), 3.5, "N", Layer::Frame);
  p.Occupied().AddBox({o.u - 3, o.v - 3, o.u + 14, o.v + 12});
}

// Wraps `text` into lines of at most `width` mm at `height`.
std::vector<std::string> Wrap(const std::string& text, double width, double height) {
  const std::size_t max_chars = std::max<std::size_t>(8, static_cast<std::size_t>(width / TextWidth("M", height)));
  std::vector<std::string> out;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > max_chars) {
      if (!line.empty()) out.push_back(line), line.clear();
      out.push_back(word.substr(0, max_chars));
      word = word.substr(max_chars);
    }
    if (!line.empty() && line.size() + 1 + word.size() > max_chars) out.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// One line of a table: cells at fixed columns; a rule above it when `rule`.
struct TableLine {
  std::vector<std::string> cells;
  bool heading = false;
  bool rule = false;
};

// Column positions (mm from the column's left edge) of the two tables.
constexpr double kBomColumns[] = {1.5, 9, 20, 38};
constexpr double kCutColumns[] = {1.5, 16, 30, 46};

struct Table {
  const double* columns;
  std::vector<TableLine> lines;
};

std::vector<Table> TablesFor(const Pipeline& line, const Materials& m, bool first, const std::string& unit) {
  Table bom{kBomColumns, {}};
  bom.lines.push_back({{"BILL OF MATERIALS"}, true, false});
  bom.lines.push_back({{"PT", "QTY", "LENGTH", "ITEM CODE / DESCRIPTION"}, true, true});
  const std::vector<BomRow> rows = m.RowsFor(line, first);
  for (const BomRow& row : rows) {
    const std::vector<std::string> text = Wrap(row.description, kColumn - kBomColumns[3] - 1, kTableText);
    bom.lines.push_back({{std::to_string(row.item), std::to_string(row.quantity),
                          row.pipe_length > 0 ? FormatLength(row.pipe_length, unit) : "", row.code},
                         false, true});
    for (const std::string& t : text) bom.lines.push_back({{"", "", "", t}, false, false});
  }
  if (rows.empty()) bom.lines.push_back({{"", "", "", "(no MATERIALS section for this line)"}, false, true});
  Table cut{kCutColumns, {}};
  const std::vector<CutPiece> pieces = m.CutList(line);
  cut.lines.push_back({{"CUT LIST"}, true, false});
  cut.lines.push_back({{"PIECE", "PT", "BORE", "LENGTH (" + (unit.empty() ? std::string("MM") : unit) + ")"}, true, true});
  double total = 0;
  for (const CutPiece& p : pieces) {
    cut.lines.push_back({{std::to_string(p.piece), p.item ? std::to_string(p.item) : "-", p.bore,
                          FormatLength(p.length, unit)},
                         false, true});
    total += p.length;
  }
  if (pieces.empty()) cut.lines.push_back({{"", "", "", "(no pipe pieces)"}, false, true});
  else cut.lines.push_back({{"TOTAL", "", "", FormatLength(total, unit)}, true, true});
  return {bom, cut};
}

// Lays table lines into the column from its top down; returns how many fit.
// Without a painter it only measures.
std::size_t PaintTable(SheetPainter* p, const Layout& l, const Table& t, std::size_t from, double& top) {
  const double bottom = l.title.v1 + 2;
  std::size_t i = from;
  for (; i < t.lines.size(); ++i) {
    const TableLine& tl = t.lines[i];
    // A table's title is set larger than its rows.
    const bool title = tl.heading && tl.cells.size() == 1;
    const double row = title ? kTableRow + 1.2 : kTableRow;
    if (top - row < bottom) break;
    if (tl.rule && p) p->Line({l.column.u0, top}, {l.column.u1, top}, Layer::Frame);
    top -= row;
    for (std::size_t c = 0; p && c < tl.cells.size() && c < 4; ++c)
      if (!tl.cells[c].empty())
        p->Text({l.column.u0 + t.columns[c], top + 0.7}, title ? 2.5 : kTableText,
               tl.cells[c]);
  }
  if (i > from && p) p->Line({l.column.u0, top}, {l.column.u1, top}, Layer::Frame);
  top -= 3;
  return i;
}

// Paints the tables from where the last sheet stopped; false when they are done.
bool PaintTables(SheetPainter* p, const Layout& l, const std::vector<Table>& tables, std::size_t& table,
                 std::size_t& line) {
  double top = l.column.v1;
  const std::size_t start_table = table, start_line = line;
  while (table < tables.size()) {
    const std::size_t done = PaintTable(p, l, tables[table], line, top);
    if (done < tables[table].lines.size()) {
      line = done;
      break;
    }
    ++table, line = 0;
  }
  // A table line taller than the column would never be placed.
  if (table == start_table && line == start_line && table < tables.size()) table = tables.size();
  return table < tables.size();
}

std::size_t SheetsForTables(const Layout& l, const std::vector<Table>& tables) {
  std::size_t table = 0, line = 0, sheets = 1;
  while (PaintTables(nullptr, l, tables, table, line)) ++sheets;
  return sheets;
}

std::string DesignConditions(const Record* header) {
  if (header == nullptr) return {};
  std::string out;
  for (const auto& [label, value] : header->attributes) {
    if (label.find("PRESSURE") == std::string::npos && label.find("TEMP") == std::string::npos) continue;
    out += (out.empty() ? "" : "  ") + label + " " + std::string(TrimBlanks(value));
  }
  return out;
}

void TitleBlock(SheetPainter& p, const Layout& l, const Pipeline& line, const PcfDocument& doc,
                const SketchOptions& options, int number, int count) {
  const Box& t = l.title;
  p.Rect(t, Layer::Frame);
  const double x = t.u0 + 2;
  double y = t.v1 - 6;
  p.Text({x, y}, 3.5, kSketchNote, Layer::Frame);
  p.Line({t.u0, y - 2}, {t.u1, y - 2}, Layer::Frame);
  y -= 7;
  p.Text({x, y}, 3, "PIPELINE " + (line.name.empty() ? std::string("(no pipeline reference)") : line.name), Layer::Frame);
  y -= 5;
  const std::string spec = line.header ? AttributeValue(*line.header, "PIPING-SPEC") : "";
  const std::string fluid = line.header ? AttributeValue(*line.header, "FLUID") : "";
  p.Text({x, y}, 2.2, "SPEC " + (spec.empty() ? "-" : spec) + "    FLUID " + (fluid.empty() ? "-" : fluid), Layer::Frame);
  y -= 4.5;
  const std::string design = DesignConditions(line.header);
  for (const std::string& d : Wrap("DESIGN " + (design.empty() ? std::string("(not in the PCF)") : design), kColumn - 4, 2.2)) {
    p.Text({x, y}, 2.2, d, Layer::Frame);
    y -= 3.5;
  }
  y -= 1;
  p.Text({x, y}, 2.2, "PCF " + options.source_name, Layer::Frame);
  y -= 4.5;
  const std::string unit = doc.coords_unit.empty() ? "MM" : doc.coords_unit;
  p.Text({x, y}, 2.2, "DIMENSIONS IN " + unit + ", BORE IN " + (doc.bore_unit.empty() ? "MM" : doc.bore_unit) +
                          "; NOT TO SCALE", Layer::Frame);
  p.Line({t.u0, t.v0 + 8}, {t.u1, t.v0 + 8}, Layer::Frame);
  p.Text({x, t.v0 + 2.5}, 3, "SHEET " + std::to_string(number) + " OF " + std::to_string(count), Layer::Frame);
  p.Text({t.u1 - TextWidth("DRAWN BY SKETCHRUN", 2) - 4, t.v0 + 2.8}, 2, "DRAWN BY SKETCHRUN", Layer::Frame);
}

}  // namespace

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::Pipe: return "PIPE";
    case Layer::Symbol: return "SYMBOL";
    case Layer::Dimension: return "DIMENSION";
    case Layer::Text: return "TEXT";
    case Layer::Frame: return "FRAME";
  }
  return "FRAME";
}

bool SheetSize(const std::string& name, double& width, double& height) {
  static const std::map<std::string, std::pair<double, double>> sizes = {
      {"A4", {297, 210}}, {"A3", {420, 297}}, {"A2", {594, 420}}, {"A1", {841, 594}}, {"A0", {1189, 841}}};
  const auto it = sizes.find(name);
  if (it == sizes.end()) return false;
  width = it->second.first, height = it->second.second;
  return true;
}

Vec2 Isometric(const Point3& p) { return {(p.x + p.y) * kCos30, (p.y - p.x) * kSin30 + p.z}; }

double TextWidth(const std::string& text, double height) {
  // Characters, not bytes: a UTF-8 sequence is one advance.
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return 0.6 * height * static_cast<double>(n);
}

std::vector<Sketch> DrawSketch(const PcfDocument& doc, const SketchOptions& options) {
  double w = 420, h = 297;
  SheetSize(options.sheet_size, w, h);
  const Layout l = LayoutFor(w, h);
  const double max_components = kComponentsPerA3 * (l.area.u1 - l.area.u0) * (l.area.v1 - l.area.v0) / (266 * 273);

  const std::vector<Pipeline> lines = SplitPipelines(doc);
  const Materials materials(doc);
  const std::string unit = doc.coords_unit;

  // Pages first, so each sheet knows its number and the count.
  std::vector<Page> pages;
  std::vector<std::vector<Table>> tables(lines.size());
  std::vector<std::vector<std::size_t>> pages_of(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    Paginate(lines[i].components, 0, lines[i].components.size(), l, max_components, pieces);
    if (pieces.empty()) pieces.emplace_back(0, 0);
    for (const auto& [from, to] : pieces) {
      pages_of[i].push_back(pages.size());
      pages.push_back({i, from, to, false, static_cast<int>(pages.size()) + 1});
    }
    tables[i] = TablesFor(lines[i], materials, i == 0, unit);
    // Tables that do not fit beside the drawing go on sheets of their own.
    const std::size_t needed = SheetsForTables(l, tables[i]);
    for (std::size_t extra = pieces.size(); extra < needed; ++extra) {
      pages_of[i].push_back(pages.size());
      pages.push_back({i, 0, 0, true, static_cast<int>(pages.size()) + 1});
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
        if (sheets.empty() || sheets.back() != pg.number) sheets.push_back(pg.number);
      }
  }

  std::vector<Sketch> out;
  std::vector<std::size_t> table_at(lines.size(), 0), line_at(lines.size(), 0);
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
    std::unordered_map<PointKey, int, PointHash> gasket_ends;
    for (std::size_t c = pg.from; c < pg.to; ++c)
      if (line.components[c]->family == Family::Gasket)
        for (const PointLine& pt : line.components[c]->points) gasket_ends[KeyOf(pt.at)] = 1;

    for (std::size_t c = pg.from; c < pg.to; ++c) CentreLine(p, *line.components[c], fit);
    std::vector<SymbolFrame> frames;
    for (std::size_t c = pg.from; c < pg.to; ++c) {
      frames.push_back(FrameOf(*line.components[c], fit, gasket_ends));
      if (line.components[c]->points.empty()) continue;
      DrawSymbol(*line.components[c], frames.back(), sheet, p.Occupied());
    }

    // Dimension strings first: they matter most to a checker.
    std::vector<const Record*> drawn(line.components.begin() + static_cast<std::ptrdiff_t>(pg.from),
                                     line.components.begin() + static_cast<std::ptrdiff_t>(pg.to));
    DimensionOptions dim;
    dim.unit = unit;
    dim.scale = fit.scale;
    dim.offset = fit.offset;
    p.AddCrowded(DrawDimensions(drawn, dim, sheet, p.Occupied()));

    // Continuation marks where the line goes on on another sheet.
    std::set<std::pair<PointKey, int>> marked;
    for (const Record* r : drawn)
      for (const PointLine& pt : r->points) {
        if (!Joins(pt.kind)) continue;
        const auto it = sheet_of_point[pg.line].find(KeyOf(pt.at));
        if (it == sheet_of_point[pg.line].end()) continue;
        for (int other : it->second) {
          if (other == pg.number || !marked.insert({KeyOf(pt.at), other}).second) continue;
          const Vec2 at = fit(pt.at);
          sheet.circles.push_back({at, 1.2, Layer::Symbol, false});
          p.Label(at, (other > pg.number ? "CONTINUED ON SHEET " : "CONTINUED FROM SHEET ") + std::to_string(other),
                  kLabelText, false);
        }
      }

    // Weld numbers, then item numbers in balloons.
    for (std::size_t c = 0; c < drawn.size(); ++c) {
      if (drawn[c]->family != Family::Weld || drawn[c]->points.empty()) continue;
      ++weld_number;
      std::string number = AttributeValue(*drawn[c], "WELD-NUMBER");
      if (number.empty()) number = AttributeValue(*drawn[c], "WELD-NO");
      if (number.empty()) number = "W" + std::to_string(weld_number);
      p.Label(frames[c].anchor, number, kLabelText, false);
    }
    for (std::size_t c = 0; c < drawn.size(); ++c) {
      if (drawn[c]->family == Family::Weld || drawn[c]->points.empty()) continue;
      const int item = materials.ItemOf(AttributeValue(*drawn[c], "ITEM-CODE"));
      if (item > 0) p.Label(frames[c].anchor, std::to_string(item), kLabelText, true);
    }

    // The line's tables flow over its sheets in order.
    PaintTables(&p, l, tables[pg.line], table_at[pg.line], line_at[pg.line]);
    if (p.Crowded() > 0)
      p.Text({l.area.u0 + 2, l.area.v0 + 2}, kLabelText,
             std::to_string(p.Crowded()) + " labels could not be placed clear of the drawing", Layer::Text);
    TitleBlock(p, l, line, doc, options, pg.number, static_cast<int>(pages.size()));
    out.push_back(std::move(sheet));
  }
  return out;
}

}  // namespace sketchrun
