// Drawing the sketch: project, fit to the sheet, one symbol per family.
#include "sketch.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace sketchrun {
namespace {

// A3 landscape, mm.
constexpr double kSheetW = 420, kSheetH = 297;
constexpr double kBorder = 10;
constexpr double kAreaLeft = 20, kAreaRight = 400, kAreaBottom = 60, kAreaTop = 277;
constexpr double kSymbol = 3;  // symbol size on paper, mm
constexpr double kLabel = 2.5;

const double kCos30 = std::sqrt(3.0) / 2;
constexpr double kSin30 = 0.5;

Vec2 Add(Vec2 a, Vec2 b) { return {a.u + b.u, a.v + b.v}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.u - b.u, a.v - b.v}; }
Vec2 Mul(Vec2 a, double f) { return {a.u * f, a.v * f}; }
Vec2 Mid(Vec2 a, Vec2 b) { return Mul(Add(a, b), 0.5); }
double Length(Vec2 a) { return std::hypot(a.u, a.v); }

// Unit direction from a to b on paper; straight up when they coincide.
Vec2 Direction(Vec2 a, Vec2 b) {
  const Vec2 d = Sub(b, a);
  const double len = Length(d);
  return len < 1e-9 ? Vec2{0, 1} : Mul(d, 1 / len);
}
Vec2 Normal(Vec2 d) { return {-d.v, d.u}; }

struct Fit {
  double scale = 1;
  Vec2 offset;
  Vec2 operator()(const Point3& p) const { return Add(Mul(Isometric(p), scale), offset); }
};

Fit FitToArea(const PcfDocument& doc) {
  double min_u = std::numeric_limits<double>::max(), min_v = min_u;
  double max_u = std::numeric_limits<double>::lowest(), max_v = max_u;
  bool any = false;
  for (const Record& r : doc.records) {
    if (r.kind != RecordKind::Component) continue;
    for (const PointLine& p : r.points) {
      const Vec2 q = Isometric(p.at);
      min_u = std::min(min_u, q.u), max_u = std::max(max_u, q.u);
      min_v = std::min(min_v, q.v), max_v = std::max(max_v, q.v);
      any = true;
    }
  }
  Fit fit;
  const Vec2 area_centre{(kAreaLeft + kAreaRight) / 2, (kAreaBottom + kAreaTop) / 2};
  if (!any) {
    fit.offset = area_centre;
    return fit;
  }
  const double w = max_u - min_u, h = max_v - min_v;
  const double sx = w > 1e-9 ? (kAreaRight - kAreaLeft) / w : std::numeric_limits<double>::max();
  const double sy = h > 1e-9 ? (kAreaTop - kAreaBottom) / h : std::numeric_limits<double>::max();
  fit.scale = std::min(sx, sy);
  if (fit.scale == std::numeric_limits<double>::max()) fit.scale = 1;
  const Vec2 centre{(min_u + max_u) / 2, (min_v + max_v) / 2};
  fit.offset = Sub(area_centre, Mul(centre, fit.scale));
  return fit;
}

class Painter {
 public:
  explicit Painter(Sketch& s) : s_(s) {}
  void Line(Vec2 a, Vec2 b, const char* layer = "SYMBOL") { s_.lines.push_back({a, b, layer}); }
  void Circle(Vec2 c, double r) { s_.circles.push_back({c, r, "SYMBOL"}); }
  void Text(Vec2 at, double h, std::string text) { s_.texts.push_back({at, h, std::move(text), "TEXT"}); }
  void Polygon(std::initializer_list<Vec2> pts) {
    const Vec2* prev = pts.end() - 1;
    for (const Vec2& p : pts) {
      Line(*prev, p);
      prev = &p;
    }
  }
  void Rect(Vec2 lo, Vec2 hi, const char* layer) {
    Line(lo, {hi.u, lo.v}, layer);
    Line({hi.u, lo.v}, hi, layer);
    Line(hi, {lo.u, hi.v}, layer);
    Line({lo.u, hi.v}, lo, layer);
  }

 private:
  Sketch& s_;
};

// The points of one component on paper.
struct Shape {
  std::vector<Vec2> ends, branches, coords;
  bool has_centre = false;
  Vec2 centre;

  // Where the symbol goes: the centre, else between the ends, else a point.
  Vec2 Anchor() const {
    if (has_centre) return centre;
    if (ends.size() >= 2) return Mid(ends[0], ends[1]);
    if (!ends.empty()) return ends[0];
    if (!coords.empty()) return coords[0];
    if (!branches.empty()) return branches[0];
    return {};
  }
  bool Empty() const { return ends.empty() && branches.empty() && coords.empty() && !has_centre; }
  Vec2 Axis() const { return ends.size() >= 2 ? Direction(ends[0], ends[1]) : Vec2{1, 0}; }
};

Shape ShapeOf(const Record& r, const Fit& fit) {
  Shape s;
  for (const PointLine& p : r.points) {
    const Vec2 q = fit(p.at);
    switch (p.kind) {
      case PointKind::End: s.ends.push_back(q); break;
      case PointKind::Centre:
        if (!s.has_centre) s.centre = q, s.has_centre = true;
        break;
      case PointKind::Branch1:
      case PointKind::Branch2: s.branches.push_back(q); break;
      case PointKind::CoOrds: s.coords.push_back(q); break;
    }
  }
  return s;
}

// Centre line through the component: end, centre, end, and centre to each branch.
void CentreLine(Painter& p, const Shape& s) {
  if (s.ends.size() >= 2) {
    if (s.has_centre) {
      p.Line(s.ends[0], s.centre, "CENTRELINE");
      p.Line(s.centre, s.ends[1], "CENTRELINE");
    } else {
      p.Line(s.ends[0], s.ends[1], "CENTRELINE");
    }
  } else if (s.ends.size() == 1 && s.has_centre) {
    p.Line(s.ends[0], s.centre, "CENTRELINE");
  }
  const Vec2 hub = s.Anchor();
  for (const Vec2& b : s.branches) p.Line(hub, b, "CENTRELINE");
}

void Symbol(Painter& p, Family family, const Shape& s) {
  const Vec2 m = s.Anchor();
  const Vec2 d = s.Axis();
  const Vec2 n = Normal(d);
  const double h = kSymbol / 2;
  switch (family) {
    case Family::Pipe: break;
    case Family::Bend: p.Circle(m, h); break;
    case Family::Tee:
      p.Circle(m, h / 2);
      p.Circle(m, h);
      break;
    case Family::Flange:
      for (const Vec2& e : s.ends) p.Line(Add(e, Mul(n, kSymbol)), Sub(e, Mul(n, kSymbol)));
      if (s.ends.empty()) p.Line(Add(m, Mul(n, kSymbol)), Sub(m, Mul(n, kSymbol)));
      break;
    case Family::Valve: {
      // Bow-tie: two triangles meeting at the anchor.
      const Vec2 a = Sub(m, Mul(d, kSymbol)), b = Add(m, Mul(d, kSymbol));
      p.Polygon({m, Add(a, Mul(n, h)), Sub(a, Mul(n, h))});
      p.Polygon({m, Add(b, Mul(n, h)), Sub(b, Mul(n, h))});
      break;
    }
    case Family::Reducer: {
      const Vec2 a = Sub(m, Mul(d, kSymbol)), b = Add(m, Mul(d, kSymbol));
      p.Polygon({Add(a, Mul(n, h)), Add(b, Mul(n, h / 2)), Sub(b, Mul(n, h / 2)), Sub(a, Mul(n, h))});
      break;
    }
    case Family::Support: {
      // A triangle under the supported point.
      const Vec2 base{m.u, m.v - kSymbol};
      p.Polygon({m, {base.u - h, base.v}, {base.u + h, base.v}});
      break;
    }
    case Family::Gasket:
      p.Line(Add(Sub(m, Mul(d, 0.3)), Mul(n, h)), Sub(Sub(m, Mul(d, 0.3)), Mul(n, h)));
      p.Line(Add(Add(m, Mul(d, 0.3)), Mul(n, h)), Sub(Add(m, Mul(d, 0.3)), Mul(n, h)));
      break;
    case Family::Weld: p.Circle(m, h / 2); break;
    case Family::Other: {
      const Vec2 c1 = Add(Mul(d, h), Mul(n, h)), c2 = Sub(Mul(d, h), Mul(n, h));
      p.Polygon({Add(m, c1), Add(m, c2), Sub(m, c1), Sub(m, c2)});
      break;
    }
  }
}

void AxisLegend(Painter& p) {
  const Vec2 o{35, 32};
  const double len = 12;
  const Vec2 x = Mul(Isometric({1, 0, 0}), len), y = Mul(Isometric({0, 1, 0}), len), z{0, len};
  p.Line(o, Add(o, x), "SHEET");
  p.Line(o, Add(o, y), "SHEET");
  p.Line(o, Add(o, z), "SHEET");
  p.Text(Add(o, Mul(x, 1.15)), kLabel, "X");
  p.Text(Add(o, Mul(y, 1.15)), kLabel, "Y");
  p.Text(Add(o, Mul(z, 1.15)), kLabel, "Z");
}

std::string PipelineTitle(const std::vector<std::string>& pipelines) {
  if (pipelines.empty()) return "(no pipeline reference)";
  std::string out;
  for (std::size_t i = 0; i < pipelines.size() && i < 3; ++i) out += (i ? ", " : "") + pipelines[i];
  if (pipelines.size() > 3) out += " and " + std::to_string(pipelines.size() - 3) + " more";
  return out;
}

void TitleBlock(Painter& p, const PcfDocument& doc, const std::string& source_name) {
  const Vec2 lo{230, kBorder}, hi{kSheetW - kBorder, 50};
  p.Rect(lo, hi, "SHEET");
  p.Line({lo.u, 38}, {hi.u, 38}, "SHEET");
  p.Text({lo.u + 3, 41}, 5, "ISOMETRIC SKETCH - NOT A FABRICATION ISOMETRIC");
  p.Text({lo.u + 3, 31}, 3.5, "Pipeline: " + PipelineTitle(doc.pipelines));
  p.Text({lo.u + 3, 24}, kLabel, "From: " + source_name);
  p.Text({lo.u + 3, 18}, kLabel, "Components: " + std::to_string(doc.component_count) +
                                      (doc.coords_unit.empty() ? "" : "   Co-ordinates: " + doc.coords_unit));
  p.Text({lo.u + 3, 12}, kLabel, "Drawn by sketchrun. Not to scale; not for fabrication or checking.");
}

}  // namespace

Vec2 Isometric(const Point3& p) { return {(p.x + p.y) * kCos30, (p.y - p.x) * kSin30 + p.z}; }

Sketch DrawSketch(const PcfDocument& doc, const std::string& source_name) {
  Sketch sketch;
  sketch.width = kSheetW;
  sketch.height = kSheetH;
  Painter p(sketch);
  p.Rect({kBorder, kBorder}, {kSheetW - kBorder, kSheetH - kBorder}, "SHEET");

  const Fit fit = FitToArea(doc);
  bool label_pending = false;
  std::string label;
  for (const Record& r : doc.records) {
    if (r.keyword == "PIPELINE-REFERENCE") {
      label = r.value;
      label_pending = !label.empty();
      continue;
    }
    if (r.kind != RecordKind::Component) continue;
    const Shape s = ShapeOf(r, fit);
    if (s.Empty()) continue;
    CentreLine(p, s);
    Symbol(p, r.family, s);
    if (label_pending) {
      // The pipeline's name beside its first component.
      p.Text(Add(s.Anchor(), {kSymbol, kSymbol}), kLabel, label);
      label_pending = false;
    }
  }
  AxisLegend(p);
  TitleBlock(p, doc, source_name);
  return sketch;
}

bool WriteDxf(const Sketch& sketch, const std::string& path, std::string& error) {
  DL_Dxf dxf;
  std::unique_ptr<DL_WriterA> owned(dxf.out(path.c_str(), DL_Codes::AC1015));
  if (!owned) {
    error = "cannot write " + path;
    return false;
  }
  DL_WriterA& dw = *owned;
  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, 4);  // millimetres
  dw.dxfString(9, "$EXTMIN");
  dw.dxfReal(10, 0.0);
  dw.dxfReal(20, 0.0);
  dw.dxfString(9, "$EXTMAX");
  dw.dxfReal(10, sketch.width);
  dw.dxfReal(20, sketch.height);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  dw.tableEnd();
  const struct {
    const char* name;
    int colour;
  } layers[] = {{"0", DL_Codes::black}, {"SHEET", DL_Codes::black}, {"CENTRELINE", DL_Codes::blue},
                {"SYMBOL", DL_Codes::red}, {"TEXT", DL_Codes::black}};
  dw.tableLayers(static_cast<int>(std::size(layers)));
  for (const auto& l : layers)
    dxf.writeLayer(dw, DL_LayerData(l.name, 0), DL_Attributes("", l.colour, 100, "CONTINUOUS", 1.0));
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  dw.sectionBlocks();
  for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, block);
  }
  dw.sectionEnd();

  dw.sectionEntities();
  auto attributes = [](const std::string& layer) { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); };
  for (const SketchLine& l : sketch.lines)
    dxf.writeLine(dw, DL_LineData(l.a.u, l.a.v, 0.0, l.b.u, l.b.v, 0.0), attributes(l.layer));
  for (const SketchCircle& c : sketch.circles)
    dxf.writeCircle(dw, DL_CircleData(c.centre.u, c.centre.v, 0.0, c.radius), attributes(c.layer));
  for (const SketchText& t : sketch.texts)
    dxf.writeText(dw, DL_TextData(t.at.u, t.at.v, 0.0, t.at.u, t.at.v, 0.0, t.height, 1.0, 0, 0, 0, t.text, "Standard", 0.0),
                  attributes(t.layer));
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  dw.close();
  return true;
}

}  // namespace sketchrun
