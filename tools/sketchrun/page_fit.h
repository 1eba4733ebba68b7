// How the components of a sheet fit its drawing area: their extent on the
// isometric plane, the scale and offset that centre them, and the cutting of
// a pipeline into pieces each legible on one sheet.
#pragma once

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "pcfread/pcf_reader.h"
#include "sheet.h"
#include "sheet_painter.h"

namespace sketchrun {

// Plant point to paper: the isometric plane scaled and moved onto the sheet.
struct Fit {
  double scale = 1;
  Vec2 offset;
  Vec2 operator()(const pcfread::Point3& p) const { return Add(Mul(Isometric(p), scale), offset); }
};

// The extent of components on the isometric plane.
struct Extent {
  double u0 = std::numeric_limits<double>::max(), v0 = u0;
  double u1 = std::numeric_limits<double>::lowest(), v1 = u1;
  double median = 0;  // projected length of the median component with a length
  std::size_t with_length = 0;  // welds and supports take no room along the line
  bool any = false;
};

Extent ExtentOf(const std::vector<const pcfread::Record*>& components, std::size_t from, std::size_t to);

// The fit that centres `e` in `area`, leaving room for dimensions round it.
Fit FitTo(const Extent& e, const Box& area);

// Cuts [from, to) until every piece can be drawn legibly on one sheet.
void Paginate(const std::vector<const pcfread::Record*>& c, std::size_t from, std::size_t to, const Layout& l,
              double max_components, std::vector<std::pair<std::size_t, std::size_t>>& out);

}  // namespace sketchrun
