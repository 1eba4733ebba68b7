// Sheet mm with y up into SVG's y down; one path per layer, since a sheet
// holds hundreds of lines and each element costs the page bytes and time.
#include "report/sheet_svg.h"

#include <array>

#include "report/html.h"

namespace report {
namespace {

using sketchrun::Layer;

constexpr std::array kLayers = {Layer::Pipe, Layer::Symbol, Layer::Dimension, Layer::Text, Layer::Frame,
                                Layer::Insulation};

// Pen widths as cairo draws the sheets (cairo_output.cpp).
const char* Width(Layer layer) {
  switch (layer) {
    case Layer::Pipe: return "0.5";
    case Layer::Symbol: return "0.3";
    case Layer::Dimension: return "0.13";
    case Layer::Text: return "0.15";
    case Layer::Frame: return "0.35";
    case Layer::Insulation: return "0.18";
  }
  return "0.25";
}

std::string Mm(double v) { return Number(v, 2); }

}  // namespace

std::string SheetSvg(const sketchrun::Sketch& s) {
  const double h = s.height;
  std::string out = "<svg class=\"sheet\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Mm(s.width) + ' ' +
                    Mm(s.height) + "\" data-sheet=\"" + std::to_string(s.number) + "\" data-pipeline=\"" +
                    Html(s.pipeline) + "\">";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
  out += "<g fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
  for (const Layer layer : kLayers) {
    std::string d;
    sketchrun::Vec2 pen{-1e300, -1e300};
    for (const auto& l : s.lines) {
      if (l.layer != layer) continue;
      // A line that goes on from the last one's end needs no move.
      if (l.a.u != pen.u || l.a.v != pen.v) d += 'M' + Mm(l.a.u) + ' ' + Mm(h - l.a.v);
      d += 'L' + Mm(l.b.u) + ' ' + Mm(h - l.b.v);
      pen = l.b;
    }
    if (!d.empty())
      out += "<path class=\"" + std::string(sketchrun::LayerName(layer)) + "\" stroke-width=\"" + Width(layer) +
             "\" d=\"" + d + "\"/>";
  }
  for (const auto& c : s.circles)
    out += "<circle cx=\"" + Mm(c.centre.u) + "\" cy=\"" + Mm(h - c.centre.v) + "\" r=\"" + Mm(c.radius) +
           "\" stroke-width=\"" + Width(c.layer) + '"' + (c.filled ? " fill=\"#000\"" : "") + "/>";
  out += "</g><g font-family=\"DejaVu Sans Mono,monospace\" fill=\"#000\">";
  for (const auto& t : s.texts) {
    const std::string x = Mm(t.at.u), y = Mm(h - t.at.v);
    out += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + Mm(t.height) + '"';
    if (t.angle != 0) out += " transform=\"rotate(" + Number(-t.angle, 2) + ' ' + x + ' ' + y + ")\"";
    out += '>' + Html(t.text) + "</text>";
  }
  out += "</g></svg>";
  return out;
}

}  // namespace report
