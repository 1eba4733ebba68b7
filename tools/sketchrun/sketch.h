// The isometric sketch of a PCF: centre lines and a small symbol per
// component family, fitted to an A3 sheet with a title block, and its DXF.
//
// Projection (standard isometric, sheet units mm): the plant x axis runs to
// the right and down at 30 degrees, y to the right and up at 30 degrees,
// z straight up:  u = (x + y) cos 30,  v = (y - x) sin 30 + z.
#pragma once

#include <string>
#include <vector>

#include "pcf_reader.h"

namespace sketchrun {

struct Vec2 {
  double u = 0, v = 0;
};

// Entities on named layers: "SHEET", "CENTRELINE", "SYMBOL", "TEXT".
struct SketchLine {
  Vec2 a, b;
  std::string layer;
};
struct SketchCircle {
  Vec2 centre;
  double radius = 0;
  std::string layer;
};
struct SketchText {
  Vec2 at;
  double height = 0;
  std::string text;
  std::string layer;
};

struct Sketch {
  double width = 0, height = 0;  // the sheet
  std::vector<SketchLine> lines;
  std::vector<SketchCircle> circles;
  std::vector<SketchText> texts;
};

inline constexpr const char* kSketchNote = "sketch, not a fabrication isometric";

// Plant point to the isometric plane (model units, not yet fitted).
Vec2 Isometric(const Point3& p);

// Draws `doc`; `source_name` is shown in the title block.
Sketch DrawSketch(const PcfDocument& doc, const std::string& source_name);

// Writes the sketch as DXF (R2000, units mm); false when the file cannot be written.
bool WriteDxf(const Sketch& sketch, const std::string& path, std::string& error);

}  // namespace sketchrun
