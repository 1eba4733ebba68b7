// A sheet's layout (frame, drawing area, the column of tables and the title
// block) and the painter that puts lines, texts and labels on it, keeping
// what it draws clear of each other.
#pragma once

#include <string>
#include <utility>

#include "placement.h"
#include "sheet.h"

namespace sketchrun {

inline constexpr double kColumn = 130;  // width of the tables and title block on the right

struct Layout {
  double width, height;
  Box frame, area, column, title;
};

// The layout of a sheet `w` by `h` mm.
Layout LayoutFor(double w, double h);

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
  void Label(Vec2 target, const std::string& text, double h, bool balloon, Layer layer = Layer::Text);

  int Crowded() const { return crowded_; }
  void AddCrowded(int n) { crowded_ += n; }

 private:
  Sketch& s_;
  Occupancy occupied_;
  int crowded_ = 0;
};

}  // namespace sketchrun
