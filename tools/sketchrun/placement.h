// Where texts may go on a sheet: what is drawn is remembered as boxes and
// segments, and a text takes the first candidate place that touches none.
#pragma once

#include <vector>

#include "sheet.h"

namespace sketchrun {

struct Box {
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool Overlaps(const Box& o) const { return u0 < o.u1 && o.u0 < u1 && v0 < o.v1 && o.v0 < v1; }
};

// The box around a text as SketchText places it (rotation included).
Box TextBox(const SketchText& t);

// Texts of the drawing area that touch each other, a symbol or a centre
// line: each pair of texts once, each text on any symbol or pipe once.
int CountOverlaps(const Sketch& sheet, const Box& area);

class Occupancy {
 public:
  // Keeps drawn things clear of each other inside `area` only.
  explicit Occupancy(Box area) : area_(area) {}
  void AddBox(const Box& b) { boxes_.push_back(b); }
  void AddSegment(Vec2 a, Vec2 b) { segments_.push_back({a, b}); }
  // True when `b` lies inside the area and touches no box and no segment.
  bool Free(const Box& b) const;
  // Texts of a sheet are few; a linear scan stays cheap.
  std::size_t Size() const { return boxes_.size() + segments_.size(); }

 private:
  struct Segment {
    Vec2 a, b;
  };
  Box area_;
  std::vector<Box> boxes_;
  std::vector<Segment> segments_;
};

}  // namespace sketchrun
