// Symbols by SKEY: a table of SKEY prefixes to shapes drawn in the frame of
// the component on paper. An SKEY the table does not know is drawn as a
// box labelled with it, so no component goes missing from a sheet.
#pragma once

#include <string>

#include "placement.h"
#include "sheet.h"

namespace sketchrun {

// A component's points on paper and the directions its symbol follows.
struct SymbolFrame {
  Vec2 anchor;             // centre, else between the ends, else its point
  Vec2 axis{1, 0};         // along the component, end 1 to end 2
  Vec2 ends[2];
  Vec2 end_axis[2]{{1, 0}, {1, 0}};  // pointing out of the component at each end
  int end_count = 0;
  bool has_branch = false;
  Vec2 branch, branch_axis{0, 1};
  Vec2 spindle{0, 1};      // valve spindle, on paper
  int face = 1;            // flanges: the end that meets the gasket (0 or 1)
};

// The shape an SKEY (or, without SKEY, the keyword) is drawn with; for
// tests and the README's list.
std::string SymbolName(const pcfread::Record& r);

// Draws the symbol of `r`; its extent goes into `occupied`. Returns the text
// that goes beside it (a support's SKEY, an unknown SKEY), to be placed clear
// of the drawing like any label.
std::string DrawSymbol(const pcfread::Record& r, const SymbolFrame& frame, Sketch& sheet, Occupancy& occupied);

}  // namespace sketchrun
