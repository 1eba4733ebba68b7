// A sheet as the outputs take it: lines, circles and texts on paper, in mm,
// each on the layer of what it shows; and the isometric plane the drawing is
// projected onto.
//
// Projection (standard isometric, sheet units mm): the plant x axis (east)
// runs to the right and down at 30 degrees, y (north) to the right and up at
// 30 degrees, z straight up:  u = (x + y) cos 30,  v = (y - x) sin 30 + z.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace sketchrun {

struct Vec2 {
  double u = 0, v = 0;
};

inline Vec2 Add(Vec2 a, Vec2 b) { return {a.u + b.u, a.v + b.v}; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return {a.u - b.u, a.v - b.v}; }
inline Vec2 Mul(Vec2 a, double f) { return {a.u * f, a.v * f}; }
inline double Length(Vec2 a) { return std::hypot(a.u, a.v); }
inline Vec2 Unit(Vec2 d, Vec2 fallback) {
  const double len = Length(d);
  return len < 1e-9 ? fallback : Mul(d, 1 / len);
}

// What an entity shows; each kind is a layer of its own in the DXF.
enum class Layer { Pipe, Symbol, Dimension, Text, Frame, Insulation };
// "PIPE", "SYMBOL", "DIMENSION", "TEXT", "FRAME", "INSULATION"
const char* LayerName(Layer layer);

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
  int overlaps = 0;  // texts of the drawing on each other, on a symbol or on a pipe
};

inline constexpr const char* kSketchNote = "sketch, not a fabrication isometric";

// Plant point to the isometric plane (model units, not yet fitted).
Vec2 Isometric(const pcfread::Point3& p);

// Advance of a text of `height` on paper: the sheets use a monospaced font.
double TextWidth(const std::string& text, double height);

// Wraps `text` into lines of at most `width` mm at `height`.
std::vector<std::string> Wrap(const std::string& text, double width, double height);

}  // namespace sketchrun
