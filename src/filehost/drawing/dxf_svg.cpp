// DXF entities read with dxflib, and the SVG preview of a sheet.
#include "filehost/drawing/dxf_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

namespace filehost {
namespace {

// Gathers DXF entities through dxflib callbacks into a flat list, and writes such a list out as
// SVG text. In ReadDxfEntities the parser drives an EntityCollector, which appends one Entity per
// drawn item. A polyline arrives in pieces, so the collector holds it until a later callback shows
// that it is complete. RenderSvg works from the list alone: it measures the extent, derives frame
// and stroke width from it, then writes the elements in list order. Stored co-ordinates keep y
// upwards; the sign is changed only as a number is written.
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

// Holds a reference to the caller's vector, which must outlive the collector. The entity callbacks
// end a pending polyline first, so the output keeps file order, and only then test in_block_.
class EntityCollector final : public DL_CreationAdapter {
 public:
  explicit EntityCollector(std::vector<Entity>& out) : out_(out) {}

  void addBlock(const DL_BlockData&) override {
    EndPolyline();
    // While this is set, the entity callbacks return before storing anything, so the contents of a
    // block definition never reach out_.
    in_block_ = true;
  }
  void endBlock() override {
    EndPolyline();
    in_block_ = false;
  }

  void addLine(const DL_LineData& d) override {
    EndPolyline();
    if (in_block_) return;
    Entity e;
    e.kind = Entity::Kind::Line;
    e.points = {{d.x1, d.y1}, {d.x2, d.y2}};
    out_.push_back(std::move(e));
  }

  void addPolyline(const DL_PolylineData& d) override {
    EndPolyline();
    if (in_block_) return;
    Entity e;
    e.kind = Entity::Kind::Polyline;
    // Bit 1 marks a closed polyline in DXF. Masking keeps other bits out of the test, so flags of
    // 129 still mean closed.
    e.closed = (d.flags & 1) != 0;
    // Held back rather than appended, because the vertices come later through addVertex.
    polyline_ = std::move(e);
    open_polyline_ = true;
  }

  void addVertex(const DL_VertexData& d) override {
    // With no polyline open the vertex is dropped; that covers the vertices of a polyline inside a
    // block, which addPolyline never opened.
    if (open_polyline_) polyline_.points.push_back({d.x, d.y});
  }

  // Not on endEntity: an old-style polyline ends its header entity before its vertices come.
  void endSequence() override { EndPolyline(); }
  // A light polyline has no closing sequence entity, so when it is the last entity of its section
  // this is what stores it.
  void endSection() override { EndPolyline(); }

  void addCircle(const DL_CircleData& d) override {
    EndPolyline();
    if (in_block_) return;
    Entity e;
    e.kind = Entity::Kind::Circle;
    e.points = {{d.cx, d.cy}};
    e.radius = d.radius;
    out_.push_back(std::move(e));
  }

  void addArc(const DL_ArcData& d) override {
    EndPolyline();
    if (in_block_) return;
    Entity e;
    e.kind = Entity::Kind::Arc;
    e.points = {{d.cx, d.cy}};
    e.radius = d.radius;
    // Stored unconverted: Entity keeps arc angles in degrees, unlike the text angle that AddText
    // has to convert.
    e.start_angle = d.angle1;
    e.end_angle = d.angle2;
    out_.push_back(std::move(e));
  }

  void addText(const DL_TextData& d) override {
    EndPolyline();
    if (in_block_) return;
    AddText(d.ipx, d.ipy, d.height, d.angle, d.text);
  }

  void addMText(const DL_MTextData& d) override {
    EndPolyline();
    if (in_block_) return;
    // A copy, since d is const. Each two-character break shrinks to one space and the search
    // resumes just past it.
    std::string text = d.text;
    // Paragraph breaks of multi-line text; the preview shows one line.
    for (std::size_t at = text.find("\\P"); at != std::string::npos; at = text.find("\\P", at + 1))
      text.replace(at, 2, " ");
    AddText(d.ipx, d.ipy, d.height, d.angle, text);
  }

  // To be called once parsing is over: a polyline still pending at the end of the input would
  // otherwise be lost.
  void Finish() { EndPolyline(); }

 private:
  // dxflib hands text angles in radians.
  void AddText(double x, double y, double height, double angle, const std::string& text) {
    Entity e;
    e.kind = Entity::Kind::Text;
    e.points = {{x, y}};
    e.height = height;
    e.rotation = angle * kRadiansToDegrees;
    e.text = text;
    out_.push_back(std::move(e));
  }

  // Does nothing when no polyline is open, so callbacks may call it freely. A polyline with fewer
  // than two vertices is dropped, as it has no segment to draw.
  void EndPolyline() {
    if (!open_polyline_) return;
    open_polyline_ = false;
    if (polyline_.points.size() >= 2) out_.push_back(std::move(polyline_));
    polyline_ = Entity{};
  }

  std::vector<Entity>& out_;
  Entity polyline_;
  bool open_polyline_ = false;
  bool in_block_ = false;
};

// Locale-independent number text with at most three decimals.
std::string Num(double value) {
  // NaN and infinity have no form as an SVG number, so they are written as 0.
  if (!std::isfinite(value)) return "0";
  // Keeps tiny negatives from being written as a negative zero: -0.0004 becomes 0 here.
  if (std::fabs(value) < 0.0005) value = 0;
  // Fixed notation can outgrow this buffer: 1e100 alone needs 101 digits. to_chars then reports an
  // error and the result is 0.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  if (r.ec != std::errc()) return "0";
  // Three decimals are always present at this point, so stripping zeros stops at the decimal point
  // at the latest: 12.500 gives 12.5, and 100.000 gives 100 without losing its own zeros.
  std::string s(buf, r.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Goes byte by byte, and UTF-8 sequences pass unchanged. The cast to unsigned char below matters
  // for them: where char is signed, their bytes are negative and would count as control
  // characters.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') out += ' ';
        else out += c;
    }
  }
  return out;
}

// Starts inside out, with minimum at plus infinity and maximum at minus infinity, so the first
// point added sets all four sides and Empty() holds until then.
struct Bounds {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -std::numeric_limits<double>::infinity(), max_y = max_x;
  void Add(double x, double y) {
    // One bad co-ordinate discards the whole point; an infinite one would otherwise stretch the
    // frame without limit.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  bool Empty() const { return min_x > max_x; }
};

Bounds Extent(const std::vector<Entity>& entities) {
  Bounds b;
  for (const Entity& e : entities) {
    if (e.kind == Entity::Kind::Circle || e.kind == Entity::Kind::Arc) {
      const Point2 c = e.points.front();
      // Two opposite corners are enough to cover the circle. An arc counts as its full circle, so
      // the frame may be wider than the part drawn.
      b.Add(c.x - e.radius, c.y - e.radius);
      b.Add(c.x + e.radius, c.y + e.radius);
    } else if (e.kind == Entity::Kind::Text) {
      // Width is estimated at 0.6 of the height per byte of text: ten bytes at height 40 reserve
      // 240 by 40, right of and above the insertion point.
      const Point2 p = e.points.front();
      b.Add(p.x, p.y);
      // Roughly where the text runs, so that it is not cut off at the frame.
      b.Add(p.x + e.height * 0.6 * static_cast<double>(e.text.size()), p.y + e.height);
    } else {
      for (const Point2& p : e.points) b.Add(p.x, p.y);
    }
  }
  return b;
}

// SVG runs y downwards; sheet co-ordinates run it upwards.
std::string Pt(const Point2& p) { return Num(p.x) + "," + Num(-p.y); }

}  // namespace

bool ReadDxfEntities(const std::string& path, std::vector<Entity>& entities, std::string& error) {
  // Filled apart from the caller's list, so entities stays as it was when reading fails.
  std::vector<Entity> read;
  EntityCollector collector(read);
  auto dxf = std::make_unique<DL_Dxf>();
  bool ok = false;
  try {
    ok = dxf->in(path, &collector);
  } catch (const std::exception& e) {
    error = path + ": not a readable DXF file (" + e.what() + ")";
    return false;
  }
  if (!ok) {
    error = path + ": cannot be opened as a DXF file";
    return false;
  }
  // Has to come before the move below, since it may still append to read.
  collector.Finish();
  entities = std::move(read);
  return true;
}

std::string RenderSvg(const std::string& title, const std::vector<Entity>& entities) {
  Bounds b = Extent(entities);
  if (b.Empty()) {
    b.Add(0, 0);
    b.Add(420, 297);  // an empty A3 sheet
  }
  // The floor of 1 keeps margin and frame above zero when all points coincide; a viewBox of zero
  // width would show nothing.
  const double size = std::max({b.max_x - b.min_x, b.max_y - b.min_y, 1.0});
  const double margin = size * 0.02;
  const double stroke = size / 800.0;
  // The top edge in SVG is the negated largest sheet y. For the empty sheet the margin is 8.4, so
  // x0 is -8.4, y0 is -305.4, and the frame measures 436.8 by 313.8.
  const double x0 = b.min_x - margin, y0 = -(b.max_y + margin);
  const double w = b.max_x - b.min_x + 2 * margin, h = b.max_y - b.min_y + 2 * margin;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + Num(x0) + " " + Num(y0) + " " + Num(w) + " " +
         Num(h) + "\">\n";
  out += "<title>" + Escape(title) + "</title>\n";
  // White background over exactly the viewBox, as SVG itself paints none.
  out += "<rect x=\"" + Num(x0) + "\" y=\"" + Num(y0) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
         "\" fill=\"white\"/>\n";
  out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"" + Num(stroke) + "\">\n";
  for (const Entity& e : entities) {
    switch (e.kind) {
      case Entity::Kind::Line:
        out += "<line x1=\"" + Num(e.points[0].x) + "\" y1=\"" + Num(-e.points[0].y) + "\" x2=\"" +
               Num(e.points[1].x) + "\" y2=\"" + Num(-e.points[1].y) + "\"/>\n";
        break;
      case Entity::Kind::Polyline: {
        // A polygon joins its last point to the first by itself, so the first vertex need not be
        // repeated.
        out += e.closed ? "<polygon points=\"" : "<polyline points=\"";
        for (std::size_t i = 0; i < e.points.size(); ++i) out += (i ? " " : "") + Pt(e.points[i]);
        out += "\"/>\n";
        break;
      }
      case Entity::Kind::Circle:
        out += "<circle cx=\"" + Num(e.points[0].x) + "\" cy=\"" + Num(-e.points[0].y) + "\" r=\"" +
               Num(e.radius) + "\"/>\n";
        break;
      case Entity::Kind::Arc: {
        const double a1 = e.start_angle / kRadiansToDegrees, a2 = e.end_angle / kRadiansToDegrees;
        const Point2 c = e.points[0];
        const Point2 from{c.x + e.radius * std::cos(a1), c.y + e.radius * std::sin(a1)};
        const Point2 to{c.x + e.radius * std::cos(a2), c.y + e.radius * std::sin(a2)};
        // fmod leaves a value between -360 and 360, so one added turn makes it positive: 350 to 10
        // gives -340, then 20. Equal angles give 0 and so a full turn. Beyond 180 the path needs
        // the large-arc flag.
        double sweep = std::fmod(e.end_angle - e.start_angle, 360.0);
        if (sweep <= 0) sweep += 360.0;
        if (sweep >= 359.999) {  // a closed arc has no end point for SVG to aim at
          out += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(-c.y) + "\" r=\"" + Num(e.radius) + "\"/>\n";
          break;
        }
        // Counter-clockwise on the sheet is counter-clockwise on screen too
        // once y is flipped, which SVG calls sweep-flag 0.
        out += "<path d=\"M " + Pt(from) + " A " + Num(e.radius) + " " + Num(e.radius) + " 0 " +
               (sweep > 180.0 ? "1" : "0") + " 0 " + Pt(to) + "\"/>\n";
        break;
      }
      case Entity::Kind::Text: {
        const Point2 p = e.points[0];
        out += "<text x=\"" + Num(p.x) + "\" y=\"" + Num(-p.y) + "\" font-size=\"" + Num(e.height) +
               "\" font-family=\"sans-serif\" fill=\"black\" stroke=\"none\"";
        // The angle is negated because y is flipped, and the insertion point is given as pivot
        // because SVG would otherwise turn the text about the origin.
        if (e.rotation != 0)
          out += " transform=\"rotate(" + Num(-e.rotation) + " " + Num(p.x) + " " + Num(-p.y) + ")\"";
        out += ">" + Escape(e.text) + "</text>\n";
        break;
      }
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace filehost
