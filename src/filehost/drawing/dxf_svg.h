// Sheet graphics of a drawing document: reading the entities of a DXF file
// and rendering a sheet's graphics as an SVG preview.
#pragma once

#include <string>
#include <vector>

namespace filehost {

struct Point2 {
  double x = 0, y = 0;
};

// One drawn entity in sheet co-ordinates (y up, as in DXF).
struct Entity {
  enum class Kind { Line, Polyline, Circle, Arc, Text };
  Kind kind = Kind::Line;
  std::vector<Point2> points;  // line: 2; polyline: its vertices; circle, arc, text: 1 (centre or insertion)
  bool closed = false;         // polyline
  double radius = 0;           // circle, arc
  double start_angle = 0;      // arc, degrees, counter-clockwise from +x
  double end_angle = 0;
  double height = 0;           // text
  double rotation = 0;         // text, degrees
  std::string text;
};

// Reads the model-space entities of a DXF file: lines, polylines (light and
// old style), circles, arcs, texts and multi-line texts. Entities of block
// definitions are not drawn. False with `error` when the file cannot be read.
bool ReadDxfEntities(const std::string& path, std::vector<Entity>& entities, std::string& error);

// An SVG document showing `entities`, framed to their extent, titled `title`.
std::string RenderSvg(const std::string& title, const std::vector<Entity>& entities);

}  // namespace filehost
