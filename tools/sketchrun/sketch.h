// The isometric sketch of a PCF: one or more sheets per pipeline, each with
// centre lines, symbols by SKEY, dimension strings, weld and item numbers,
// the bill of materials, the cut list, a north arrow and a title block.
//
// Projection (standard isometric, sheet units mm): the plant x axis (east)
// runs to the right and down at 30 degrees, y (north) to the right and up at
// 30 degrees, z straight up:  u = (x + y) cos 30,  v = (y - x) sin 30 + z.
#pragma once

#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace sketchrun {

struct Vec2 {
  double u = 0, v = 0;
};

// What an entity shows; each kind is a layer of its own in the DXF.
enum class Layer { Pipe, Symbol, Dimension, Text, Frame };
const char* LayerName(Layer layer);  // "PIPE", "SYMBOL", "DIMENSION", "TEXT", "FRAME"

struct SketchLine {
  Vec2 a, b;
  Layer layer = Layer::Symbol;
};
struct SketchCircle {
  Vec2 centre;
  double radius = 0;
  Layer layer = Layer::Symbol;
  bool filled = false;
};
// `at` is the left end of the base line; `angle` in degrees, counter-clockwise.
struct SketchText {
  Vec2 at;
  double height = 0;
  double angle = 0;
  std::string text;
  Layer layer = Layer::Text;
};

// One sheet, in mm with the origin at its bottom-left corner.
struct Sketch {
  double width = 0, height = 0;
  std::string pipeline;
  int number = 0;  // 1-based among all sheets of the drawing
  std::vector<SketchLine> lines;
  std::vector<SketchCircle> circles;
  std::vector<SketchText> texts;
};

inline constexpr const char* kSketchNote = "sketch, not a fabrication isometric";

// Sheet sizes by name ("A4" to "A0", landscape); false for an unknown name.
bool SheetSize(const std::string& name, double& width, double& height);

struct SketchOptions {
  std::string source_name;  // shown in the title block
  std::string sheet_size = "A3";
};

// Plant point to the isometric plane (model units, not yet fitted).
Vec2 Isometric(const pcfread::Point3& p);

// Advance of a text of `height` on paper: the sheets use a monospaced font.
double TextWidth(const std::string& text, double height);

// Draws `doc`: every pipeline on sheets of its own, in PCF order.
std::vector<Sketch> DrawSketch(const pcfread::PcfDocument& doc, const SketchOptions& options);

}  // namespace sketchrun
