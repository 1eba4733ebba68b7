// A sketch sheet as inline SVG text: the same sheet sketchrun draws (its
// DrawSketch), written here as markup instead of through cairo, so a report
// holds it as text and a page of hundreds of sheets stays small.
#pragma once

#include <string>

#include "sketch.h"

namespace report {

// `<svg>` of the sheet, in mm (its viewBox) scaled to the page's width.
std::string SheetSvg(const sketchrun::Sketch& sheet);

}  // namespace report
