// The symbol table and the one routine that draws any row of it.
#include "symbols.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::Family;
using pcfread::Record;

namespace {

// Where a primitive is drawn: its origin and its x direction on paper.
enum class At { Anchor, Face, Back, End1, End2, Branch, Spindle, Sheet };
// DrawSymbol joins the points of Line and Open in sequence, and Closed adds the segment back to
// the start. Disc is a filled Circle.
enum class Kind { Line, Circle, Disc, Open, Closed };

// Co-ordinates in mm on paper: x along the frame's direction, y across it.
struct Prim {
  // Negative x at an end or face runs back into the component, because the end directions point
  // outwards.
  At at;
  Kind kind;
  std::vector<double> xy;  // point pairs; a circle is x, y, radius
};

struct Shape {
  // The key by which kSymbols and Choose refer to the shape, and the text SymbolName returns, so a
  // rename has to be made in all of them.
  const char* name;
  std::vector<Prim> prims;
};

// Every valve: two triangles meeting at the centre, the spindle and its hand wheel.
std::vector<Prim> Valve(std::initializer_list<Prim> extra) {
  std::vector<Prim> prims = {{At::Anchor, Kind::Closed, {0, 0, -3, 2, -3, -2}},
                             {At::Anchor, Kind::Closed, {0, 0, 3, 2, 3, -2}},
                             {At::Spindle, Kind::Line, {0, 0, 3.5, 0}},
                             {At::Spindle, Kind::Line, {3.5, -1.5, 3.5, 1.5}}};
  // The extras follow the common body, so a globe valve is the four primitives above plus a disc.
  // Sizes are paper millimetres, so a valve is 6 long at any drawing scale.
  prims.insert(prims.end(), extra);
  return prims;
}

// Built once on the first call and constant from then on, which is why FindShape may hand out
// pointers into it.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"pipe", {}},
      {"elbow", {{At::End1, Kind::Line, {0, -1.5, 0, 1.5}}, {At::End2, Kind::Line, {0, -1.5, 0, 1.5}}}},
      {"bend", {{At::Anchor, Kind::Circle, {0, 0, 1}}}},
      {"tee",
       {{At::End1, Kind::Line, {0, -1.5, 0, 1.5}},
        {At::End2, Kind::Line, {0, -1.5, 0, 1.5}},
        {At::Branch, Kind::Line, {0, -1.5, 0, 1.5}}}},
      {"olet", {{At::Anchor, Kind::Circle, {0, 0, 1.2}}, {At::Branch, Kind::Line, {0, -1.2, 0, 1.2}}}},
      {"cross",
       {{At::End1, Kind::Line, {0, -1.5, 0, 1.5}},
        {At::End2, Kind::Line, {0, -1.5, 0, 1.5}},
        {At::Branch, Kind::Line, {0, -1.5, 0, 1.5}},
        {At::Anchor, Kind::Circle, {0, 0, 0.8}}}},
      {"flange weld neck", {{At::Face, Kind::Line, {0, -2.5, 0, 2.5}}, {At::Face, Kind::Open, {0, 1.6, -2.5, 0.7}},
                            {At::Face, Kind::Open, {0, -1.6, -2.5, -0.7}}}},
      {"flange slip-on", {{At::Face, Kind::Line, {0, -2.5, 0, 2.5}}, {At::Face, Kind::Line, {-1.2, -1.6, -1.2, 1.6}}}},
      {"flange socket weld",
       {{At::Face, Kind::Line, {0, -2.5, 0, 2.5}}, {At::Face, Kind::Open, {0, 1.6, -1.2, 1.6, -1.2, -1.6, 0, -1.6}}}},
      {"flange lap joint", {{At::Face, Kind::Line, {0, -2.5, 0, 2.5}}, {At::Face, Kind::Line, {-0.6, -2.5, -0.6, 2.5}}}},
      {"flange", {{At::Face, Kind::Line, {0, -2.5, 0, 2.5}}}},
      {"flange blind", {{At::Face, Kind::Closed, {0, -2.5, 0, 2.5, 1, 2.5, 1, -2.5}}}},
      {"gasket", {{At::Anchor, Kind::Line, {-0.4, -2, -0.4, 2}}, {At::Anchor, Kind::Line, {0.4, -2, 0.4, 2}}}},
      {"gate valve", Valve({})},
      {"globe valve", Valve({{At::Anchor, Kind::Disc, {0, 0, 0.8}}})},
      {"ball valve", Valve({{At::Anchor, Kind::Circle, {0, 0, 1.3}}})},
      {"check valve",
       {{At::Anchor, Kind::Closed, {0, 0, -3, 2, -3, -2}},
        {At::Anchor, Kind::Closed, {0, 0, 3, 2, 3, -2}},
        {At::Anchor, Kind::Line, {-3, -2, 3, 2}}}},
      {"butterfly valve",
       {{At::Anchor, Kind::Line, {-1.2, -2.5, -1.2, 2.5}},
        {At::Anchor, Kind::Line, {1.2, -2.5, 1.2, 2.5}},
        {At::Anchor, Kind::Line, {-1.2, -2.5, 1.2, 2.5}},
        {At::Spindle, Kind::Line, {2.5, 0, 4.5, 0}},
        {At::Spindle, Kind::Line, {4.5, -1.2, 4.5, 1.2}}}},
      {"plug valve", Valve({{At::Anchor, Kind::Closed, {-0.8, -0.8, 0.8, -0.8, 0.8, 0.8, -0.8, 0.8}}})},
      {"needle valve",
       {{At::Anchor, Kind::Closed, {0, 0, -3, 2, -3, -2}},
        {At::Anchor, Kind::Closed, {0, 0, 3, 2, 3, -2}},
        {At::Spindle, Kind::Line, {0, 0, 3.5, 0}}}},
      {"valve", {{At::Anchor, Kind::Closed, {0, 0, -3, 2, -3, -2}}, {At::Anchor, Kind::Closed, {0, 0, 3, 2, 3, -2}}}},
      {"reducer concentric", {{At::Anchor, Kind::Closed, {-2.5, 2, 2.5, 1.2, 2.5, -1.2, -2.5, -2}}}},
      {"reducer eccentric", {{At::Anchor, Kind::Closed, {-2.5, 2, 2.5, 0.4, 2.5, -2, -2.5, -2}}}},
      {"cap", {{At::End1, Kind::Open, {0, -2, 1.2, -1.6, 1.9, 0, 1.2, 1.6, 0, 2}}, {At::End1, Kind::Line, {0, -2, 0, 2}}}},
      {"support", {{At::Sheet, Kind::Closed, {0, 0, -1.6, -3, 1.6, -3}}, {At::Sheet, Kind::Line, {-2.5, -3, 2.5, -3}}}},
      {"instrument", {{At::Anchor, Kind::Circle, {0, 0, 2.2}}}},
      {"weld", {{At::Anchor, Kind::Disc, {0, 0, 0.7}}}},
      {"unknown", {{At::Sheet, Kind::Closed, {-2.5, -1.8, 2.5, -1.8, 2.5, 1.8, -2.5, 1.8}}}},
  };
  return shapes;
}

// SKEY prefixes, the longest match wins; "*" rows stand for the keyword of a
// record without SKEY (GASKET and WELD records carry none).
struct SymbolRow {
  // Compared with the start of the key, case included.
  const char* prefix;
  // Must be spelt exactly as a name in Shapes(), since a miss gives a null shape that Choose's
  // callers dereference.
  const char* shape;
};
// Row order does not matter between prefixes of different length: FLWN wins over FL and
// *FLANGE-BLIND over *FLANGE wherever they stand.
constexpr SymbolRow kSymbols[] = {
    {"PI", "pipe"},        {"*PIPE", "pipe"},
    {"EL", "elbow"},       {"BE", "bend"},           {"PB", "bend"},           {"*BEND", "bend"},
    {"TE", "tee"},         {"TS", "tee"},            {"TR", "tee"},
    {"CR", "cross"},       {"OL", "olet"},           {"WT", "olet"},           {"SO", "olet"},
    {"FLWN", "flange weld neck"}, {"FLSO", "flange slip-on"}, {"FLSW", "flange socket weld"},
    {"FLLJ", "flange lap joint"}, {"FLRF", "flange"}, {"FL", "flange"},     {"FB", "flange blind"},
    {"*GASKET", "gasket"}, {"GK", "gasket"},
    {"VT", "gate valve"},  {"VG", "globe valve"},    {"VB", "ball valve"},     {"VC", "check valve"},
    {"VY", "butterfly valve"}, {"VP", "plug valve"}, {"VN", "needle valve"},   {"VV", "valve"},
    {"RC", "reducer concentric"}, {"RE", "reducer eccentric"},
    {"CA", "cap"},         {"*CAP", "cap"},
    {"*SUPPORT", "support"},
    {"II", "instrument"},  {"IN", "instrument"},
    {"WW", "weld"},        {"*WELD", "weld"},
    // Without SKEY the keyword says what the component is.
    {"*ELBOW", "elbow"},   {"*TEE", "tee"},          {"*CROSS", "cross"},      {"*OLET", "olet"},
    {"*FLANGE-BLIND", "flange blind"}, {"*FLANGE", "flange"}, {"*VALVE", "valve"},
    {"*REDUCER-CONCENTRIC", "reducer concentric"}, {"*REDUCER-ECCENTRIC", "reducer eccentric"},
    {"*INSTRUMENT", "instrument"},
};

// Compares the text of the names, not the pointers. The literals in Choose depend on a match just
// as the rows of kSymbols do.
const Shape* FindShape(std::string_view name) {
  for (const Shape& s : Shapes())
    if (name == s.name) return &s;
  return nullptr;
}

// The row for `key`, or null.
const SymbolRow* Lookup(const std::string& key) {
  const SymbolRow* best = nullptr;
  std::size_t best_len = 0;
  for (const SymbolRow& row : kSymbols) {
    const std::size_t n = std::strlen(row.prefix);
    // The prefix must match in full at the start of the key. FLWNRF matches both FLWN and FL and
    // keeps FLWN, 4 characters against 2. A key shorter than the prefix cannot match, so an empty
    // key finds no row.
    if (n > best_len && key.compare(0, n, row.prefix) == 0) best = &row, best_len = n;
  }
  return best;
}

struct Choice {
  // Points into the table held by Shapes(), so a Choice does not own it and can be copied freely.
  const Shape* shape;
  std::string label;  // written beside the symbol
};

// Picks the shape for a record, by SKEY if it has one and by keyword if not. Both SymbolName and
// DrawSymbol go through here, so the name reported is that of the symbol drawn.
Choice Choose(const Record& r) {
  const std::string skey = AttributeValue(r, "SKEY");
  // The star keeps keywords apart from SKEY prefixes. Without it REDUCER-CONCENTRIC would match RE
  // and be drawn as an eccentric reducer.
  const SymbolRow* row = Lookup(skey.empty() ? "*" + r.keyword : skey);
  // A support's SKEY names its kind of support, which the sheet shows.
  if (r.family == Family::Support) return {FindShape("support"), skey};
  // A bend is drawn as one whatever SKEY its writer gave it.
  if (row == nullptr && r.family == Family::Bend) {
    // Reached only when the first lookup failed, so a bend whose SKEY does match a row is drawn by
    // that row.
    row = Lookup("*" + r.keyword);
    if (row == nullptr) return {FindShape("bend"), {}};
  }
  // The box is labelled with the text that found no row, so the sheet itself shows which SKEY or
  // keyword the table lacks.
  if (row == nullptr) return {FindShape("unknown"), skey.empty() ? r.keyword : skey};
  return {FindShape(row->shape), {}};
}

// Turns a primitive's own co-ordinates into paper ones: x along the direction d, y along d turned
// a quarter counter-clockwise. With the origin at (10,20) and d = (0,1), the point (3,2) lands on
// (8,23).
Vec2 Place(const SymbolFrame& f, At at, double x, double y) {
  Vec2 o = f.anchor, d = f.axis;
  switch (at) {
    case At::Anchor: break;
    case At::Face: o = f.ends[f.face], d = f.end_axis[f.face]; break;
    case At::Back: o = f.ends[1 - f.face], d = f.end_axis[1 - f.face]; break;
    case At::End1: o = f.ends[0], d = f.end_axis[0]; break;
    // With a single end, End2 falls back on that end rather than reading one that was never filled
    // in.
    case At::End2: o = f.ends[f.end_count > 1 ? 1 : 0], d = f.end_axis[f.end_count > 1 ? 1 : 0]; break;
    case At::Branch: o = f.branch, d = f.branch_axis; break;
    // Only the direction changes; the spindle still starts from the anchor.
    case At::Spindle: d = f.spindle; break;
    // Ignores the pipe's direction, so supports and the unknown box stand upright on the sheet.
    case At::Sheet: d = {1, 0}; break;
  }
  const Vec2 n{-d.v, d.u};
  return {o.u + d.u * x + n.u * y, o.v + d.v * x + n.v * y};
}

// Grows the box to take in a point, or a whole circle when a radius is given.
void Extend(Box& b, Vec2 p, double r = 0) {
  b.u0 = std::min(b.u0, p.u - r), b.u1 = std::max(b.u1, p.u + r);
  b.v0 = std::min(b.v0, p.v - r), b.v1 = std::max(b.v1, p.v + r);
}

}  // namespace

std::string SymbolName(const Record& r) { return Choose(r).shape->name; }

// Adds the symbol's lines and circles to the sheet and marks their boxes as occupied. The label is
// returned rather than placed, so the caller can wait until the rest of the drawing is there.
std::string DrawSymbol(const Record& r, const SymbolFrame& f, Sketch& sheet, Occupancy& occupied) {
  const Choice choice = Choose(r);
  for (const Prim& p : choice.shape->prims) {
    // Ends, branches and a face the component does not have are not drawn.
    if ((p.at == At::End1 || p.at == At::End2 || p.at == At::Face || p.at == At::Back) && f.end_count == 0) continue;
    if (p.at == At::Branch && !f.has_branch) continue;
    // Starts inside out, so the first Extend sets all four sides.
    Box box{1e300, 1e300, -1e300, -1e300};
    if (p.kind == Kind::Circle || p.kind == Kind::Disc) {
      const Vec2 c = Place(f, p.at, p.xy[0], p.xy[1]);
      sheet.circles.push_back({c, p.xy[2], Layer::Symbol, p.kind == Kind::Disc});
      Extend(box, c, p.xy[2]);
    } else {
      std::vector<Vec2> pts;
      for (std::size_t i = 0; i + 1 < p.xy.size(); i += 2) pts.push_back(Place(f, p.at, p.xy[i], p.xy[i + 1]));
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) sheet.lines.push_back({pts[i], pts[i + 1], Layer::Symbol});
      // Two points are already joined by the loop above, and closing them would draw the same
      // segment twice.
      if (p.kind == Kind::Closed && pts.size() > 2) sheet.lines.push_back({pts.back(), pts.front(), Layer::Symbol});
      for (const Vec2& q : pts) Extend(box, q);
    }
    // One box per primitive rather than one around the whole symbol, which leaves the space
    // between distant parts, such as two end ticks, free for labels.
    occupied.AddBox(box);
  }
  return choice.label;
}

}  // namespace sketchrun
