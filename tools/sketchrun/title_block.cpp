// The title block in the bottom of a sheet's column.
#include "title_block.h"

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::PcfDocument;
using pcfread::Record;
using pcfread::TrimBlanks;

namespace {

// Matches on part of the label, so DESIGN-PRESSURE and TEST-TEMP would both be taken. Matches are
// joined in header order, two spaces apart; a null header or no match gives an empty string, which
// TitleBlock replaces with a note.
std::string DesignConditions(const Record* header) {
  if (header == nullptr) return {};
  std::string out;
  for (const auto& [label, value] : header->attributes) {
    if (label.find("PRESSURE") == std::string::npos && label.find("TEMP") == std::string::npos) continue;
    out += (out.empty() ? "" : "  ") + label + " " + std::string(TrimBlanks(value));
  }
  return out;
}

}  // namespace

void TitleBlock(SheetPainter& p, const Layout& l, const Pipeline& line, const PcfDocument& doc,
                const LengthStyle& length, const std::string& source_name, int number, int count) {
  const Box& t = l.title;
  p.Rect(t, Layer::Frame);
  const double x = t.u0 + 2;
  // Baseline that steps down from the top edge: with v1 at 100 the note sits at 94, the rule at 92
  // and the pipeline name at 87.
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
  // Each wrapped line lowers y, so a long design text pushes the PCF and unit lines down.
  for (const std::string& d : Wrap("DESIGN " + (design.empty() ? std::string("(not in the PCF)") : design), kColumn - 4, 2.2)) {
    p.Text({x, y}, 2.2, d, Layer::Frame);
    y -= 3.5;
  }
  y -= 1;
  p.Text({x, y}, 2.2, "PCF " + source_name, Layer::Frame);
  y -= 4.5;
  // Feet and inches override the PCF's coordinate unit; the bore unit is chosen separately, so the
  // two may differ.
  const std::string unit =
      length.FeetAndInches() ? "FEET AND INCHES" : doc.coords_unit.empty() ? "MM" : doc.coords_unit;
  p.Text({x, y}, 2.2, "DIMENSIONS IN " + unit + ", BORE IN " + (doc.bore_unit.empty() ? "MM" : doc.bore_unit) +
                          "; NOT TO SCALE", Layer::Frame);
  // From here on, positions count from the bottom edge and no longer depend on y.
  p.Line({t.u0, t.v0 + 8}, {t.u1, t.v0 + 8}, Layer::Frame);
  p.Text({x, t.v0 + 2.5}, 3, "SHEET " + std::to_string(number) + " OF " + std::to_string(count), Layer::Frame);
  // Right-aligned by measured width; the height given to TextWidth must match the one drawn.
  p.Text({t.u1 - TextWidth("DRAWN BY SKETCHRUN", 2) - 4, t.v0 + 2.8}, 2, "DRAWN BY SKETCHRUN", Layer::Frame);
}

}  // namespace sketchrun
