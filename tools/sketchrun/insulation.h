// Insulation on a sheet: a dashed outline on both sides of the centre line
// of every insulated component, on the layer INSULATION.
#pragma once

#include "page_fit.h"
#include "pcfread/pcf_reader.h"
#include "sheet_painter.h"

namespace sketchrun {

// Whether the record says it is insulated (INSULATION ON, or an INSULATION-SPEC).
bool IsInsulated(const pcfread::Record& r);

// Draws the outline of `r` when it is insulated; the texts keep clear of it.
void DrawInsulation(SheetPainter& p, const pcfread::Record& r, const Fit& fit);

}  // namespace sketchrun
